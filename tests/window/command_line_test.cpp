// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments the program answers on its terminal (--help, --version) and those it ignores.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "app/command_line.h"

namespace jactomat::testing {
namespace {

// Window stands for no answer at all: terminalAnswer then returns an empty optional.
enum class Answer { Window, Help, Version };

// The arguments start with the first one given by the user, not with the program's name: a lone
// "--help" at index 0 is answered.
struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  Answer answer;
};

void PrintTo(const ArgumentsCase& row, std::ostream* out) { *out << row.name; }

class TerminalAnswerTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(TerminalAnswerTest, AnswersHelpAndVersionAndIgnoresTheRest) {
  const std::optional<std::string> answer = terminalAnswer(GetParam().arguments);
  switch (GetParam().answer) {
    case Answer::Window:
      // The streamed value is evaluated only when the check fails, and there is then a string to
      // dereference.
      EXPECT_FALSE(answer) << *answer;
      break;
    case Answer::Help:
      // Leaves the test body at once when there is no answer, before the next line dereferences
      // it.
      ASSERT_TRUE(answer);
      EXPECT_TRUE(answer->starts_with("Usage : jactomat [--help | --version]\n")) << *answer;
      break;
    case Answer::Version:
      ASSERT_TRUE(answer);
      // The version macro must be a string literal, as it is joined to its neighbours at compile
      // time.
      EXPECT_EQ(*answer, "jactomat (Jactomat Universel) " JACTOMAT_VERSION "\n");
      break;
  }
}

// The order of the two options does not matter: "--version --help" still gives the help. Options
// match whole words only, so "--help=oui" is ignored, and nothing after "--" is read as an option.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, TerminalAnswerTest,
    ::testing::Values(ArgumentsCase{"None", {}, Answer::Window},
                      ArgumentsCase{"Help", {"--help"}, Answer::Help},
                      ArgumentsCase{"Version", {"--version"}, Answer::Version},
                      ArgumentsCase{"HelpWinsOverVersion", {"--version", "--help"}, Answer::Help},
                      ArgumentsCase{"AmongIgnoredOnes", {"fichier.ini", "--version", "-x"}, Answer::Version},
                      ArgumentsCase{"OthersIgnored", {"-h", "--aide", "--help=oui", "-", "jactomat.ini"}, Answer::Window},
                      ArgumentsCase{"AfterTheEndOfOptions", {"--", "--help"}, Answer::Window},
                      ArgumentsCase{"BeforeTheEndOfOptions", {"--help", "--"}, Answer::Help}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalAnswer, TheHelpNamesBothOptionsAndTheFilesInTheCurrentFolder) {
  const std::string help = *terminalAnswer({"--help"});
  // The spaces around the two options matter: the usage line holds "[--help | --version]", without
  // two spaces before either, so only the list of options can satisfy these searches.
  for (const char* said : {"  --help ", "  --version ", "jactomat.ini", "jact.txt", "dossier courant", "ignorés"}) {
    EXPECT_NE(help.find(said), std::string::npos) << said;
  }
}

TEST(TerminalAnswer, IsWrittenWholeOrSaysWhyNotWithStatusOne) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Small enough for the pipe to hold, so the write ends although nobody is reading yet in this
  // single thread.
  const std::string answer(3000, 'a');
  EXPECT_EQ(printTerminalAnswer(answer, pipeEnds[1]), 0);
  ::close(pipeEnds[1]);
  // Larger than the answer, so that surplus bytes would raise the count above 3000 instead of
  // going unseen. The write end is already closed, so a read with nothing to fetch would return 0
  // rather than wait.
  std::string read(4000, '\0');
  EXPECT_EQ(::read(pipeEnds[0], read.data(), read.size()), 3000);
  ::close(pipeEnds[0]);

  // On Linux this device opens normally and then refuses each write with "no space left", which
  // gives a full disk without filling one.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(printTerminalAnswer(answer, full), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "jactomat : écriture impossible sur la sortie : plus de place sur le disque\n");
  ::close(full);
}

}  // namespace
}  // namespace jactomat::testing
