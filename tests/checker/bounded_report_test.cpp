// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile phrase file gets a report of bounded length, made in bounded memory, that still counts
// everything exactly; and a report that cannot be written, or a file that cannot be held in memory, ends
// with status 2 and a message.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "checker_fixture.h"
#include "tests/support/child_process.h"

namespace jactomat {
namespace {

// Splits on '\n' only, so NUL bytes and other control characters stay inside a line, and the
// newline that ends the text adds no empty last element.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// 1,500 lines holding only a NUL byte: two findings each, of two genres.
TEST_F(CheckerFixture, EachGenreShowsItsFirstLinesThenCountsTheRest) {
  std::string file;
  // The sized constructor is needed here: a literal starting with '\0' would be taken as an empty
  // C string.
  for (int i = 0; i < 1500; ++i) file += std::string(1, '\0') + "\n";
  write(file);
  const CommandRun result = run({});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = linesOf(result.out);
  const std::string control = ": caractère de contrôle 0x00 : il s'affichera mal ou pas du tout";
  const std::string ignored = ": ligne ignorée : ce n'est ni un commentaire";
  // Index of the next report line to check. The loop advances it once per line it expects, so any
  // extra, missing or reordered line shifts all later comparisons and fails the test.
  std::size_t at = 0;
  for (int line = 1; line <= 200; ++line) {
    ASSERT_EQ(lines.at(at++), "jactomat.ini:" + std::to_string(line) + control);
    // The count line comes straight after the last line shown of its own genre, not at the end of
    // the report: 1500 - 200 = 1300 left out, the first being 201.
    if (line == 200) {
      EXPECT_EQ(lines.at(at++), "jactomat.ini: … et 1 300 autres lignes du même genre (lignes 201 à 1500)");
    }
    ASSERT_TRUE(lines.at(at++).starts_with("jactomat.ini:" + std::to_string(line) + ignored)) << lines.at(at - 1);
    if (line == 1) {
      EXPECT_TRUE(lines.at(at++).starts_with("jactomat.ini:1: aucune section « Section 1 »"));
    }
    if (line == 200) {
      EXPECT_EQ(lines.at(at++), "jactomat.ini: … et 1 300 autres lignes du même genre (lignes 201 à 1500)");
    }
  }
  EXPECT_TRUE(lines.at(at).starts_with("Encodage supposé : ")) << lines.at(at);
  // 1500 lines with 2 findings each plus the missing section make 3001, so the total includes the
  // findings that were not shown.
  EXPECT_EQ(lines.back(), "Bilan : 3001 problèmes");
}

TEST_F(CheckerFixture, OneLeftOutIsSaidInTheSingular) {
  limits_.keptPerGenre = 2;
  write("[Section 1]\np1=a\nx=1\ny=2\nz=3\n");
  const std::vector<std::string> lines = linesOf(run({}).out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[1].starts_with("jactomat.ini:4: clé « y » jamais lue")) << lines[1];
  EXPECT_EQ(lines[2], "jactomat.ini: … et 1 autre ligne du même genre (ligne 5)");
}

// Files of many distinct section names and many keys past a gap, checked with tables that hold a few names
// at a time (so the names are told apart over many passes, out of file order) and with few findings kept:
// the report is the same as with room for everything.
TEST_F(CheckerFixture, ReportIsTheSameWhateverTheRoomForNames) {
  // The fixed seed gives the same files on every run, so a failure can be reproduced.
  std::mt19937 random(17);
  for (int round = 0; round < 20; ++round) {
    std::string file = "[Section 1]\np1=a\np2=b\n";
    // Keys p4 to p33 with no p3 before them: all lie past the gap, and 60 draws from 30 numbers
    // are bound to repeat some.
    for (int i = 0; i < 60; ++i) file += "p" + std::to_string(4 + random() % 30) + "=x\n";
    file += "[Section 2]\np1=c\n";
    for (int i = 0; i < 80; ++i) {
      // Mixes numbered sections 3 to 42, sections with other names, reopenings of Section 2, and
      // keys p2 to p11 that land in whichever section is open. Names therefore recur far apart and
      // out of order.
      switch (random() % 4) {
        case 0: file += "[Section " + std::to_string(3 + random() % 40) + "]\n"; break;
        case 1: file += "[nom " + std::to_string(random() % 30) + "]\ncle=1\n"; break;
        case 2: file += "[Section 2]\n"; break;
        default: file += "p" + std::to_string(2 + random() % 10) + "=y\n"; break;
      }
    }
    write(file);
    // The number of findings kept changes the report itself, so roomy and tight runs are compared
    // only under the same value.
    for (const std::size_t kept : {std::size_t{3}, FindingLog::kKeptPerGenre}) {
      limits_ = {kept, FirstOccurrences::kDefaultCapacity};
      const CommandRun roomy = run({});
      for (const std::size_t names : {1u, 2u, 5u}) {
        limits_ = {kept, names};
        const CommandRun tight = run({});
        ASSERT_EQ(tight.out, roomy.out) << "kept " << kept << ", names " << names << "\n" << file;
        ASSERT_EQ(tight.status, roomy.status);
      }
    }
  }
}

// A name of any length is quoted as its first 60 characters and "…", in either encoding: 100,000 control
// bytes as a section's name, and a key name of accented letters.
TEST_F(CheckerFixture, FindingsQuoteTheFileInShortExcerpts) {
  const std::string controls(100'000, '\x01');
  // A run of 0xE9 bytes is not valid UTF-8, which forces the other encoding. Each byte is one
  // character and comes out as the two bytes C3 A9.
  const std::string accented(5000, '\xE9');  // Windows-1252
  write("[" + controls + "]\np1=x\n[Section 1]\np1=a\n" + accented + "=x\n");
  const std::vector<std::string> lines = linesOf(run({}).out);
  const std::string replacement = "\xEF\xBF\xBD";
  std::string shownControls;
  std::string shownAccents;
  // The limit counts characters, not bytes: 60 replacement characters take 180 bytes and 60
  // accented letters take 120.
  for (int i = 0; i < 60; ++i) {
    shownControls += replacement;
    shownAccents += "\xC3\xA9";
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "jactomat.ini:1: section « " + shownControls + "… » jamais utilisée : le programme ne lit que les "
                      "sections « Section 1 », « Section 2 », etc."),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "jactomat.ini:5: clé « " + shownAccents +
                          "… » jamais lue : le programme ne tire que les clés « p1 », « p2 », etc."),
            lines.end());
  // Checks the whole report, so no other finding or summary line may repeat the 100,000-byte name
  // in full either.
  for (const std::string& line : lines) EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
}

// The summary names as many sections as a kind of finding shows lines, then counts the others exactly.
TEST_F(CheckerFixture, SummaryNamesTheFirstSectionsThenCountsTheOthers) {
  limits_.keptPerGenre = 3;
  std::string file;
  // Section n gets n % 4 fragments, so sections 1 to 10 hold 1, 2, 3, 0, 1, 2, 3, 0, 1, 2. After
  // the three named, seven remain with 0+1+2+3+0+1+2 = 9 fragments, and sections 4 and 8 have
  // none.
  for (int n = 1; n <= 10; ++n) {
    file += "[Section " + std::to_string(n) + "]\n";
    for (int p = 1; p <= n % 4; ++p) file += "p" + std::to_string(p) + "=x\n";
    // A p2 without p1 is not counted as a fragment, so the section exists but is empty. Empty
    // sections do not bring the number of texts to zero: 1*2*3*1*2*3*1*2 = 72.
    if (n % 4 == 0) file += "p2=x\n";
  }
  write(file);
  const std::string out = run({}).out;
  EXPECT_NE(out.find("Sections utilisées : 10\n"
                     "  Section 1 : 1 fragment\n"
                     "  Section 2 : 2 fragments\n"
                     "  Section 3 : 3 fragments\n"
                     "  … et 7 autres sections : 9 fragments en tout, 2 sans aucun fragment (partie « erreur »)\n"
                     "Textes possibles : 72\n"),
            std::string::npos)
      << out;

  // With a single section left over the wording is singular, and since it has fragments the clause
  // about empty sections must be absent. Matching up to "Textes" proves that nothing follows.
  write("[Section 1]\np1=a\n[Section 2]\np1=b\np2=c\n");
  limits_.keptPerGenre = 1;
  EXPECT_NE(run({}).out.find("  Section 1 : 1 fragment\n  … et 1 autre section : 2 fragments en tout\nTextes"),
            std::string::npos);
}

TEST_F(CheckerFixture, FileNameFromTheCommandLineIsPrintedHarmless) {
  const std::string name = "a\x1B[2Jb\x07.ini";
  write("[Section 1]\np1=a\np3=c\n", name);
  // Only the control bytes ESC and BEL are replaced, each by U+FFFD. The printable rest of the
  // terminal sequence stays readable.
  const std::string shown = "a\xEF\xBF\xBD[2Jb\xEF\xBF\xBD.ini";
  const CommandRun checked = run({name});
  EXPECT_NE(checked.out.find(shown + ":3: fragment"), std::string::npos) << checked.out;
  EXPECT_EQ(checked.out.find('\x1B'), std::string::npos);
  // The error message takes another path than the report, to the error stream, and must replace
  // the same bytes.
  const CommandRun missing = run({"absent\x1B]0;titre\x07.ini"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "jactomat-check : absent\xEF\xBF\xBD]0;titre\xEF\xBF\xBD.ini : fichier introuvable\n");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro, while Clang answers through __has_feature. That call sits in a nested #if
// because a preprocessor without it could not parse the expression.
#define JACTOMAT_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JACTOMAT_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(CheckerFixture, FileTooLargeForMemoryGivesTwo) {
#ifdef JACTOMAT_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer's allocator stops the process when memory runs out";
#endif
  // 8 MiB, well above the 2 MiB of headroom granted below.
  write(std::string(8 << 20, 'x'));
  // The limit is set in a child process so that it cannot starve the tests that follow. Failures
  // there are thrown, and the parent reads them from the outcome.
  const auto outcome = testing::runInChild([&] {
    // Room for little more than what the process already holds: the file cannot be read into memory.
    std::ifstream status("/proc/self/status");
    // VmSize is given in kB. Zero means that the line was not found, and the test is then skipped,
    // since the limit would have no basis.
    long long sizeKb = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmSize:")) sizeKb = std::stoll(line.substr(7));
    }
    // Only the soft limit is lowered, to the current size plus 2048 kB: a process of 100,000 kB
    // may grow to 102,048 kB.
    const rlimit limit{static_cast<rlim_t>((sizeKb + 2048) * 1024), RLIM_INFINITY};
    if (sizeKb == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) throw testing::ChildSkip{"cannot limit the address space"};
    const CommandRun result = run({});
    if (result.status != 2) throw std::runtime_error("status " + std::to_string(result.status));
    if (result.err != "jactomat-check : mémoire insuffisante pour lire jactomat.ini\n") throw std::runtime_error(result.err);
  });
  if (outcome.skipped) GTEST_SKIP() << outcome.message;
  EXPECT_TRUE(outcome.returned) << outcome.message;
}

// The status is the exit code, or 128 plus the signal number if a signal ended the program.
struct ProgramRun {
  int status = -1;
  std::string err;
};

// The installed program with its standard output on `outFd`.
ProgramRun runProgram(const std::vector<std::string>& arguments, int outFd) {
  int errPipe[2];
  if (::pipe(errPipe) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFd, 1);
    ::dup2(errPipe[1], 2);
    ::close(errPipe[0]);
    // execv wants pointers to non-const char but does not modify the strings. The list must end
    // with a null pointer.
    std::vector<char*> argv{const_cast<char*>(JACTOMAT_CHECK_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(JACTOMAT_CHECK_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(errPipe[1]);
  ProgramRun run;
  char buffer[512];
  // Reads until end of file, which comes only once every write end is closed, hence the parent
  // closes its own copy first. Draining before waitpid keeps a child with much to say from
  // blocking on a full pipe.
  for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<std::size_t>(n));
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by SIGPIPE would show as 128 + 13 = 141, so it cannot be mistaken for the expected
  // status 2.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST_F(CheckerFixture, ReportThatCannotBeWrittenGivesTwo) {
  const std::string path = write("[Section 1]\np1=a\np3=c\n").string();
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
  };
  // Both kinds of output, the report and the texts, must notice the failed write.
  const Case cases[] = {{"report", {path}}, {"texts", {"--texts", "1000000000", path}}};
  for (const Case& c : cases) {
    // /dev/full opens normally, but each write to it fails with ENOSPC, like a full disk.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const ProgramRun onFullDisk = runProgram(c.arguments, full);
    ::close(full);
    EXPECT_EQ(onFullDisk.status, 2) << c.what;
    EXPECT_EQ(onFullDisk.err, "jactomat-check : écriture impossible sur la sortie : plus de place sur le disque\n")
        << c.what;

    // The read end is closed before the fork, otherwise the child would inherit it and the pipe
    // would still have a reader.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // nobody reads
    const ProgramRun intoClosedPipe = runProgram(c.arguments, fds[1]);
    ::close(fds[1]);
    EXPECT_EQ(intoClosedPipe.status, 2) << c.what;
    EXPECT_EQ(intoClosedPipe.err, "jactomat-check : écriture impossible sur la sortie : la sortie a été fermée avant la fin\n")
        << c.what;
  }
}

// Same rule inside the process, with a stream that is already bad. No system call has failed here,
// so only the fixed start of the message is compared and not the reason after it.
TEST_F(CheckerFixture, ReportThatCannotBeWrittenGivesTwoThroughAnyStream) {
  write("[Section 1]\np1=a\n");
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  EXPECT_EQ(runCheckCommand({}, CommandContext{folder_, [] { return 0u; }, out, err}), 2);
  EXPECT_TRUE(err.str().starts_with("jactomat-check : écriture impossible sur la sortie : ")) << err.str();
}

}  // namespace
}  // namespace jactomat
