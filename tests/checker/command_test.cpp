// The command line: texts drawn as the window draws them, the default file, exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "checker_fixture.h"
#include "phrase_file.h"
#include "text_generator.h"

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
  if (::geteuid() != 0) {
    const CommandRun result = run({});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("lecture non autorisée"), std::string::npos) << result.err;
    return;
  }
  // As root every file is readable: run the real program as an ordinary user instead.
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  const std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups " +
                              std::string(JACTOMAT_CHECK_PROGRAM) + " " + path.string() + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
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
  EXPECT_TRUE(help.out.starts_with("Usage : jactomat-check [--texts N] [FICHIER]\n")) << help.out;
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
