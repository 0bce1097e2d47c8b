// SPDX-License-Identifier: GPL-3.0-or-later
// The user's browser reached through xdg-open (a script of the test's, first in PATH): the page is its
// one argument; the window does not wait for it; how it ends is told later, a failure in words; it
// gets the signals' usual dispositions and a session of its own, and outlives the watch.
#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generateur/web_page_opener.h"
#include "tests/support/temp_folder.h"

namespace jactomat::testing {
namespace {

const QUrl kPage(QStringLiteral("http://jactomat.example.org/hello.html"));

// The mask of ignored signals in lines taken from /proc/PID/status.
std::uint64_t ignoredSignalsOf(const std::string& status) {
  const std::size_t at = status.find("SigIgn:\t");
  return at == std::string::npos ? ~0ULL : std::stoull(status.substr(at + 8, 16), nullptr, 16);
}

class UserBrowserTest : public ::testing::Test {
 protected:
  UserBrowserTest() : oldPath_(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") {
    ::setenv("PATH", (temp_.path().string() + ":" + oldPath_).c_str(), 1);
  }
  ~UserBrowserTest() override { ::setenv("PATH", oldPath_.c_str(), 1); }

  // An xdg-open that notes its arguments, its pid and its signal state, waits until the test lets it
  // go, then ends as `ending` says (a shell command).
  void writeXdgOpen(const std::string& ending) {
    const std::string folder = temp_.path().string();
    writeBytes(temp_ / "xdg-open",
               "#!/bin/sh\n"
               "printf '%s\\n' \"$@\" >'" + folder + "/arguments'\n"
               "grep -E '^Sig(Ign|Blk):' /proc/$$/status >'" + folder + "/signals'\n"
               "cut -d' ' -f6 /proc/$$/stat >'" + folder + "/session'\n"
               "echo $$ >'" + folder + "/pid.new' && mv '" + folder + "/pid.new' '" + folder + "/pid'\n"
               "while [ ! -e '" + folder + "/go' ]; do sleep 0.02; done\n" +
               ending + "\n");
    std::filesystem::permissions(temp_ / "xdg-open", std::filesystem::perms::owner_all);
  }

  // Waits until the script has started; its pid.
  pid_t startedScript() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(temp_ / "pid"); }, 10000));
    return static_cast<pid_t>(std::stol(readBytes(temp_ / "pid")));
  }

  TempFolder temp_;
  std::string oldPath_;
};

struct EndingCase {
  const char* name;
  std::string ending;
  std::optional<std::string> failure;
};

void PrintTo(const EndingCase& row, std::ostream* out) { *out << row.name; }

class XdgOpenEndingTest : public UserBrowserTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(XdgOpenEndingTest, IsToldOnceItHasEndedWithoutTheWindowWaitingForIt) {
  writeXdgOpen(GetParam().ending);
  QObject context;
  std::vector<std::string> failures;
  // The program ignores SIGPIPE; the browser gets it back.
  const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
  ASSERT_TRUE(openInUserBrowser(kPage, &context, [&](const std::string& reason) { failures.push_back(reason); }));
  std::signal(SIGPIPE, previousPipe);

  const pid_t script = startedScript();
  EXPECT_EQ(readBytes(temp_ / "arguments"), "http://jactomat.example.org/hello.html\n");
  EXPECT_EQ(ignoredSignalsOf(readBytes(temp_ / "signals")) & ((1ULL << (SIGPIPE - 1)) | (1ULL << (SIGXFSZ - 1))), 0u)
      << "SIGPIPE and SIGXFSZ have their usual dispositions";
  EXPECT_NE(readBytes(temp_ / "signals").find("SigBlk:\t0000000000000000\n"), std::string::npos) << "nothing blocked";
  EXPECT_EQ(readBytes(temp_ / "session"), std::to_string(script) + "\n") << "a session of its own";
  QTest::qWait(100);
  EXPECT_TRUE(failures.empty()) << "nothing is told while it runs";

  writeBytes(temp_ / "go", "");
  // Once reaped, the script's pid is gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::kill(script, 0) != 0 && errno == ESRCH; }, 10000));
  QTest::qWait(50);
  if (GetParam().failure) {
    EXPECT_EQ(failures, std::vector<std::string>{*GetParam().failure});
  } else {
    EXPECT_TRUE(failures.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Window, XdgOpenEndingTest,
    ::testing::Values(EndingCase{"Opened", "exit 0", std::nullopt},
                      EndingCase{"NoBrowser", "exit 3", "xdg-open n'a trouvé aucun navigateur (code 3)"},
                      EndingCase{"ActionFailed", "exit 4", "xdg-open a échoué (code 4)"},
                      EndingCase{"Killed", "kill -TERM $$", "xdg-open a été arrêté (signal 15)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserBrowserTest, OutlivesTheWatchWhichThenTellsNothing) {
  writeXdgOpen("exit 4");
  bool told = false;
  auto context = std::make_unique<QObject>();
  ASSERT_TRUE(openInUserBrowser(kPage, context.get(), [&](const std::string&) { told = true; }));
  const pid_t script = startedScript();
  context.reset();
  QTest::qWait(100);
  EXPECT_EQ(::kill(script, 0), 0) << "still running";

  writeBytes(temp_ / "go", "");
  int status = 0;
  ASSERT_EQ(::waitpid(script, &status, 0), script);
  EXPECT_EQ(WEXITSTATUS(status), 4);
  QTest::qWait(50);
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace jactomat::testing
