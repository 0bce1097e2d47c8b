// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: texts drawn as the window draws them, the default file, exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "checker_fixture.h"
#include "tests/support/child_process.h"
#include "core/phrase_file.h"
#include "tests/support/scripted_system_calls.h"
#include "report/terminal_text.h"
#include "core/text_encoding.h"
#include "core/text_generator.h"

namespace jactomat {
namespace {

std::string threeByTen() {
  std::string file = "[Section 1]\n";
  for (int p = 1; p <= 3; ++p) file += "p" + std::to_string(p) + "=A" + std::to_string(p) + "\n";
  file += "[Section 2]\n";
  for (int p = 1; p <= 10; ++p) file += "p" + std::to_string(p) + "=B" + std::to_string(p) + "\n";
  return file;
}

TEST_F(CheckerFixture, TextsAreSeededOnceAndContinueTheSequence) {
  write(threeByTen());
  // At 12:00:00.000 UTC the seed is 43,200,000: section 1 picks its 2nd fragment, then the sequence
  // goes on from part to part and from text to text.
  const CommandRun result = run({"--texts", "3"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, " A2 B5\n A3 B3\n A2 B8\n");
  EXPECT_EQ(run({"--texts=3"}).out, result.out);
}

TEST_F(CheckerFixture, FirstTextIsTheOneTheWindowShowsAtThatMoment) {
  write(threeByTen());
  const Clock clock = [] { return timeOfDay(8, 41, 17, 512); };
  PhraseFile file(folder_);
  TextGenerator window(file, clock);
  const std::string shown = window.generateText(window.countSections());

  const std::string out = run({"--texts", "2"}, clock).out;
  EXPECT_EQ(out.substr(0, out.find('\n')), shown);
}

TEST_F(CheckerFixture, TextsAreUtf8AndHarmlessOnATerminal) {
  write("[Section 1]\np1=compl\xE8tement \x1B[2Jnul\n");
  EXPECT_EQ(run({"--texts", "1"}).out, " compl\xC3\xA8tement \xEF\xBF\xBD[2Jnul\n");
}

// Every byte of a Windows-1252 file prints as the character the window shows for it; the characters that
// would act on a terminal instead of showing (C0 controls, DEL, and the C1 controls that the five bytes
// without a character of their own stand for) print as U+FFFD, the window's box for them.
TEST_F(CheckerFixture, TextsShowEveryWindows1252ByteAsTheWindowDoes) {
  std::string file;
  std::string expected;
  int section = 0;
  for (unsigned byte = 1; byte < 0x100; ++byte) {
    const char c = static_cast<char>(byte);
    if (isLineEnd(c)) continue;
    file += "[Section " + std::to_string(++section) + "]\np1=<" + c + ">\n";
    const bool control = isControlCharacter(windows1252CodePoint(static_cast<unsigned char>(byte)));
    expected += " <" + (control ? std::string("\xEF\xBF\xBD") : windows1252ToUtf8(std::string(1, c))) + ">";
  }
  write(file);
  EXPECT_EQ(run({"--texts", "1"}).out, expected + "\n");
}

// Window and checker agree on every text, whichever fragments are drawn, in a UTF-8 file whose 2047-byte
// cut splits a character and in a file that mixes the two encodings.
TEST_F(CheckerFixture, TextsAreReadInTheFilesEncodingAsTheWindowReadsThem) {
  const std::string ete = "\xC3\xA9t\xC3\xA9";
  for (const std::string& content :
       {"[Section 1]\np1=" + std::string(2046, 'x') + "\xC3\xA9\np2=" + ete + "\n[Section 2]\np1=" + ete + "\np2=un\n",
        "[Section 1]\np1=" + ete + "\np2=\xE9t\xE9\n[Section 2]\np1=\xE0 \x80\np2=" + ete + "\n"}) {
    write(content);
    for (const std::uint32_t at : {0u, 1u, 2u, 3u, 1000u, 43'200'000u}) {
      const Clock clock = [at] { return at; };
      PhraseFile file(folder_);
      TextGenerator window(file, clock);
      const std::string shown = window.generateText(window.countSections());
      EXPECT_EQ(run({"--texts", "1"}, clock).out, printable(shown) + "\n");
      EXPECT_EQ(shown.find("\xC3\x83"), shown.find("\xC3\x83\xC2\xA9"))  << "Ã only as part of Ã©";
    }
  }
}

TEST_F(CheckerFixture, TextsReadTheFileOnce) {
  write(threeByTen());
  testing::ScriptedSystemCalls calls;
  int opens = 0;
  calls.onOpen = [&](const char* path, int flags, mode_t mode) {
    ++opens;
    return realSystemCalls().open(path, flags, mode);
  };
  EXPECT_EQ(run({"--texts", "3"}, [] { return timeOfDay(12, 0, 0, 0); }, calls).out, " A2 B5\n A3 B3\n A2 B8\n");
  EXPECT_EQ(opens, 1);
}

TEST_F(CheckerFixture, ZeroTextsPrintNothing) {
  write(threeByTen());
  const CommandRun result = run({"--texts", "0"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
}

TEST_F(CheckerFixture, DefaultFileIsFoundWithoutRegardToLetterCase) {
  write("[Section 1]\np1=a\np3=c\n", "Jactomat.ini");
  const CommandRun result = run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("Jactomat.ini:3: fragment « p3 » jamais tiré"), std::string::npos) << result.out;
}

TEST_F(CheckerFixture, NamedFileIsReportedUnderTheNameGiven) {
  write("[Section 1]\np1=a\np3=c\n", "insultes.ini");
  EXPECT_NE(run({"insultes.ini"}).out.find("insultes.ini:3: "), std::string::npos);
}

TEST_F(CheckerFixture, FileThatCannotBeReadGivesTwo) {
  std::filesystem::create_directory(folder_ / "dossier.ini");
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{}, "jactomat.ini : fichier introuvable"},
      {{"absent.ini"}, "absent.ini : fichier introuvable"},
      {{"--texts", "2", "absent.ini"}, "absent.ini : fichier introuvable"},
      {{"dossier.ini"}, "dossier.ini : ce n'est pas un fichier ordinaire"},
  };
  for (const Case& c : cases) {
    const CommandRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(CheckerFixture, UnreadableFileGivesTwo) {
  const std::filesystem::path path = write("[Section 1]\np1=a\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const auto outcome = testing::runAsAnotherUser(folder_, [&] {
    const CommandRun result = run({});
    if (result.status != 2) throw std::runtime_error("status " + std::to_string(result.status));
    if (result.err.find("jactomat.ini : lecture non autorisée") == std::string::npos) throw std::runtime_error(result.err);
    // The installed program says the same through its exit status, where this user can reach it (a build
    // inside a private folder is out of its reach).
    if (::access(JACTOMAT_CHECK_PROGRAM, X_OK) != 0) throw testing::ChildSkip{"the program is out of this user's reach"};
    const int status = std::system((std::string(JACTOMAT_CHECK_PROGRAM) + " " + path.string() + " 2>/dev/null").c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 2) throw std::runtime_error("the program did not exit with 2");
  });
  if (outcome.skipped) GTEST_SKIP() << outcome.message;
  EXPECT_TRUE(outcome.returned) << outcome.message;
}

// What the system says when the file cannot be read, as the writer is told it.
TEST_F(CheckerFixture, FileTheSystemCannotReadGivesTwoAndSaysWhy) {
  write("[Section 1]\np1=a\n");
  struct Case {
    const char* what;
    std::function<void(testing::ScriptedSystemCalls&)> script;
    const char* message;
  };
  const Case cases[] = {
      {"too large for the reader",
       [](testing::ScriptedSystemCalls& calls) {
         calls.onFstat = [](int fd, struct stat* status) {
           const int result = realSystemCalls().fstat(fd, status);
           status->st_size = off_t{4} << 30;
           return result;
         };
       },
       "jactomat.ini : fichier de 4 Gio ou plus : le programme le lit comme un fichier sans section\n"},
      {"read error",
       [](testing::ScriptedSystemCalls& calls) {
         calls.onRead = [](int, void*, std::size_t) -> ssize_t { return testing::failWith(EIO); };
       },
       "jactomat.ini : lecture impossible (erreur 5)\n"},
  };
  for (const Case& c : cases) {
    testing::ScriptedSystemCalls calls;
    c.script(calls);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--texts", "1"}}) {
      const CommandRun result = run(arguments, [] { return 0u; }, calls);
      EXPECT_EQ(result.status, 2) << c.what;
      EXPECT_EQ(result.out, "") << c.what;
      EXPECT_EQ(result.err, std::string("jactomat-check : ") + c.message) << c.what;
    }
  }
}

TEST_F(CheckerFixture, WrongCommandLineGivesTwo) {
  write(threeByTen());
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--texts"}, {"--texts", "-1"}, {"--texts", "3x"}, {"--texts="}, {"--verbose"}, {"a.ini", "b.ini"}}) {
    const CommandRun result = run(arguments);
    EXPECT_EQ(result.status, 2) << arguments[0];
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
  }
}

TEST_F(CheckerFixture, HelpAndVersion) {
  const CommandRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage : jactomat-check [--texts N] [--no-advice] [FICHIER]\n")) << help.out;
  const CommandRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("jactomat-check (Jactomat Universel) ")) << version.out;
}

TEST_F(CheckerFixture, FileNamedLikeAnOptionAfterDoubleDash) {
  write("[Section 1]\np1=a\n", "--texts");
  const CommandRun result = run({"--", "--texts"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Textes possibles : 1\n"), std::string::npos);
}

}  // namespace
}  // namespace jactomat
