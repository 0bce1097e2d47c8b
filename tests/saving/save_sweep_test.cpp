// SPDX-License-Identifier: GPL-3.0-or-later
// Every system call of a save made to fail in turn: for each N, the save's Nth call fails. Each time the
// user sees either nothing (the save went on and saved the text) or the message of that very error (and
// the text is not in the file); the file holds whole texts only; and once the next save is done, nothing
// is left beside the file, in its folder or in the state folder.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "saving/io_error.h"
#include "saving/save_file.h"
#include "tests/saving/crashing_saves.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::FileSystem;
using testing::kBefore;
using testing::kNextRows;
using testing::kNextText;
using testing::readBytes;
using testing::ScriptedSystemCalls;
using testing::TempFolder;

const std::string& kBanner = testing::kTestBanner;
const std::vector<std::string> kRows = {"une ligne", "une autre"};
const std::string kText = "une ligne\r\nune autre\r\n";

struct SweepCase {
  const char* name;
  FileSystem fs;
  // Makes the folder as the save finds it; returns what the file holds once the save is mended and
  // before its text (the banner, for a first save).
  std::function<std::string(const TempFolder& folder, const TempFolder& state)> prepare;
  // What else the system does on every run (a folder that refuses the record).
  std::function<void(ScriptedSystemCalls&)> script = {};
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

// How the run with its Nth call failed went.
struct SweepRun {
  int calls = 0;        // calls the save made
  std::string failed;   // the call that failed
  std::string message;  // what the user saw
};

SweepRun saveFailingCall(const SweepCase& c, const TempFolder& folder, const TempFolder& state, int failing,
                         int error) {
  ScriptedSystemCalls calls;
  calls.useOwnClock();
  testing::limitTo(calls, c.fs);
  if (c.script) c.script(calls);
  SweepRun run;
  calls.onEveryCall = [&](std::string_view call) {
    if (++run.calls != failing) return 0;
    run.failed = call;
    return error;
  };
  try {
    appendToSaveFile(folder.path(), kRows, kBanner, SaveOptions{std::chrono::seconds(2), &calls, state.path()});
  } catch (const IoError& failure) {
    run.message = failure.what();
  }
  return run;
}

class EveryCallOfASave : public ::testing::TestWithParam<SweepCase> {};

TEST_P(EveryCallOfASave, FailsCleanly) {
  const SweepCase& c = GetParam();
  int total = 0;
  {
    TempFolder folder;
    TempFolder state;
    c.prepare(folder, state);
    const SweepRun clean = saveFailingCall(c, folder, state, 0, 0);
    ASSERT_EQ(clean.message, "");
    total = clean.calls;
  }
  ASSERT_GT(total, 10);
  for (const int error : {EIO, EACCES}) {
    const std::string reported = IoError::fromSystemError(error).what();
    int failed = 0;
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(total) + " fails with " + reported);
      TempFolder folder;
      TempFolder state;
      const std::string base = c.prepare(folder, state);
      const SweepRun run = saveFailingCall(c, folder, state, n, error);
      SCOPED_TRACE("the failing call: " + run.failed);
      if (!run.message.empty()) {
        EXPECT_EQ(run.message, reported);
        ++failed;
      }
      // The next save, as the program makes it, mends whatever this one left.
      testing::saveOn(folder.path(), kNextRows, c.fs, state.path());
      const std::string expected = base + (run.message.empty() ? kText : "") + kNextText;
      const std::string content = readBytes(folder / "jact.txt");
      EXPECT_TRUE(content == expected) << "the file holds " << content.size() << " bytes ending in \""
                                       << content.substr(content.size() - std::min<std::size_t>(content.size(), 40))
                                       << "\", not the " << expected.size() << " expected";
      EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
      EXPECT_TRUE(state.entries().empty()) << "left in the state folder";
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(failed, 0) << "no failure reached the user";
  }
}

std::string withSaveFile(const TempFolder& folder, const std::string& content) {
  testing::writeBytes(folder / "jact.txt", content);
  return content;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryCallOfASave,
    ::testing::Values(
        SweepCase{"AnAppend", FileSystem::Usual, [](const auto& f, const auto&) { return withSaveFile(f, kBefore); }},
        SweepCase{"AFirstSave", FileSystem::Usual, [](const auto&, const auto&) { return kBanner; }},
        SweepCase{"AFirstSaveWithoutHardLinks", FileSystem::NoLinks, [](const auto&, const auto&) { return kBanner; }},
        SweepCase{"AFirstSaveInPlace", FileSystem::NoLinksNorRenames, [](const auto&, const auto&) { return kBanner; }},
        SweepCase{"AMendThenAnAppend", FileSystem::Usual,
                  [](const auto& f, const auto&) {
                    testing::leaveATornSave(f.path());
                    return kBefore;
                  }},
        SweepCase{"AMendOfAFirstSaveInPlace", FileSystem::NoLinksNorRenames,
                  [](const auto& f, const auto&) {
                    testing::saveAndCrash(
                        f.path(), testing::killedRows(), FileSystem::NoLinksNorRenames,
                        [](ScriptedSystemCalls& calls) { calls.onWrite = testing::dieAfterWriting("jact.txt", 4096); });
                    return kBanner;
                  }},
        SweepCase{"AnAppendRecordedInTheStateFolder", FileSystem::Usual,
                  [](const auto& f, const auto&) { return withSaveFile(f, kBefore); }, testing::refuseRecordsBesideTheFile},
        SweepCase{"AMendFromTheStateFolder", FileSystem::Usual,
                  [](const auto& f, const auto& state) {
                    testing::leaveATornSave(f.path(), state.path(), testing::refuseRecordsBesideTheFile);
                    return kBefore;
                  },
                  testing::refuseRecordsBesideTheFile}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat
