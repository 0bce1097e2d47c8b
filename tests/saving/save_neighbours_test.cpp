// SPDX-License-Identifier: GPL-3.0-or-later
// Saves beside other users and unusual set-ups: a jact.txt its user may write but not read, neighbours
// who may only read the file or its folder and lock them, the same file reached by two paths while its
// records go to the state folder, and a folder shared by a group. No save fails for want of a mend, a
// neighbour who may not write jact.txt can neither delay a save nor make it fail, and no row cut off by
// a crash stays glued to the next text. The cases that act as two users need root's rights, and skip
// elsewhere; as the user nobody stands for the other user.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "saving/io_error.h"
#include "saving/save_file.h"
#include "tests/saving/crashing_saves.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::FileSystem;
using testing::kBefore;
using testing::kNextRows;
using testing::kNextText;
using testing::leaveATornSave;
using testing::LockHolder;
using testing::LockKind;
using testing::readBytes;
using testing::saveOn;
using testing::ScriptedSystemCalls;
using testing::TempFolder;
using testing::writeBytes;

const std::vector<std::string> kJustTheFile = {"jact.txt"};

// What leaveATornSave leaves in jact.txt: the former bytes, then the cut text up to 8192 bytes, which
// end inside a row.
std::string tornFile() { return (kBefore + testing::killedText()).substr(0, 8192); }

// Raises, from a child process, what its parent reports as the test's failure.
void check(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error(what);
}

// 1. A jact.txt its own user may write but not read (mode 0200): after a save cut off, the bytes that
//    the record describes cannot be read. The next save still goes, on a new line, and the record of
//    the cut goes with it; a save of an empty box writes nothing and keeps the record.
TEST(WriteOnlyFile, AfterACutOffSaveTakesTheNextTextOnANewLine) {
  TempFolder folder;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.path().c_str(), testing::kNobody, testing::kNoGroup), 0);
  }
  const std::filesystem::path file = folder / "jact.txt";
  // As nobody when the tests run as root, who may read any file.
  const testing::ChildOutcome outcome = testing::runAsAnotherUser(folder.path(), [&] {
    leaveATornSave(folder.path());
    check(readBytes(file) == tornFile(), "the save was not cut off as it should");
    std::filesystem::permissions(file, std::filesystem::perms::owner_write);
    check(::access(file.c_str(), R_OK) != 0, "this user may still read the file");
    saveOn(folder.path(), {});
    check(testing::entriesOf(folder.path()) == std::vector<std::string>{testing::kRecordName, "jact.txt"},
          "a save of an empty box did not keep the record");
    saveOn(folder.path(), kNextRows);
    saveOn(folder.path(), {"encore"});
  });
  ASSERT_TRUE(outcome.returned) << outcome.message;
  EXPECT_EQ(readBytes(file), tornFile() + "\r\n" + kNextText + "encore\r\n");
  EXPECT_EQ(folder.entries(), kJustTheFile);
}

// 2. A neighbour, the user nobody, who may read jact.txt and its folder, holds locks on them. When
//    nobody may not write jact.txt, a save goes at once; when nobody may write it, nobody is a program
//    that may be writing the file, and the save waits for it, then fails with code 32.
struct NeighbourLocks {
  const char* name;
  bool onTheFolder;                  // an exclusive flock on the folder
  std::vector<LockKind> onTheFile;  // locks on jact.txt, one holder each
};

void PrintTo(const NeighbourLocks& c, std::ostream* out) { *out << c.name; }

class LocksOfANeighbour : public ::testing::TestWithParam<NeighbourLocks> {};

TEST_P(LocksOfANeighbour, HoldUpASaveOnlyWhenTheNeighbourMayWriteTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root's rights";
  const NeighbourLocks& c = GetParam();
  for (const bool neighbourMayWrite : {false, true}) {
    SCOPED_TRACE(neighbourMayWrite ? "jact.txt 0666: nobody may write it" : "jact.txt 0644: nobody may only read it");
    TempFolder folder;
    writeBytes(folder / "jact.txt", kBefore);
    ASSERT_EQ(::chmod((folder / "jact.txt").c_str(), neighbourMayWrite ? 0666 : 0644), 0);
    std::vector<std::unique_ptr<testing::LocksHeldElsewhere>> holders;
    if (c.onTheFolder) {
      holders.push_back(std::make_unique<testing::LocksHeldElsewhere>(
          std::vector<std::filesystem::path>{folder.path()}, LockKind::Flock, LockHolder::ReadingNobody));
    }
    for (const LockKind kind : c.onTheFile) {
      holders.push_back(std::make_unique<testing::LocksHeldElsewhere>(
          std::vector<std::filesystem::path>{folder / "jact.txt"}, kind, LockHolder::ReadingNobody));
    }
    for (const auto& holder : holders) ASSERT_TRUE(holder->locked());

    ScriptedSystemCalls calls;
    calls.useOwnClock();
    const SaveOptions options{std::chrono::milliseconds(2000), &calls, {}};
    std::string message;
    try {
      appendToSaveFile(folder.path(), kNextRows, testing::kTestBanner, options);
    } catch (const IoError& error) {
      message = error.what();
    }
    if (neighbourMayWrite) {
      EXPECT_EQ(message, "Erreur E/S 32");
      EXPECT_EQ(calls.waited(), options.lockTimeout);
      EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore);
    } else {
      EXPECT_EQ(message, "");
      EXPECT_EQ(calls.waited(), std::chrono::milliseconds(0)) << "the save waited for a neighbour";
      EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
    }
    EXPECT_EQ(folder.entries(), kJustTheFile);
    // The last holder first: each holds its elders' ends of their pipes, until it ends.
    while (!holders.empty()) holders.pop_back();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocksOfANeighbour,
    ::testing::Values(NeighbourLocks{"FlockOnTheFolder", true, {}},
                      NeighbourLocks{"SharedFlockOnTheFile", false, {LockKind::SharedFlock}},
                      NeighbourLocks{"ExclusiveFlockOnTheFile", false, {LockKind::Flock}},
                      NeighbourLocks{"RecordReadLockOnTheFile", false, {LockKind::RecordReadLock}},
                      NeighbourLocks{"BothKindsOnTheFile", false, {LockKind::Flock, LockKind::RecordReadLock}},
                      NeighbourLocks{"FlockOnTheFolderAndOnTheFile", true, {LockKind::SharedFlock}}),
    [](const auto& info) { return std::string(info.param.name); });

// 3. The same file reached by two paths, while its folder refuses records (they go to the state folder,
//    named after the path): a save cut off through one path is mended by the next save through the
//    other.

// `real` mounted again at `other`, as `mount --bind` does; available() is false without root's rights.
class BindMount {
 public:
  BindMount(const std::filesystem::path& real, const std::filesystem::path& other) : other_(other) {
    mounted_ = ::mount(real.c_str(), other.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~BindMount() {
    if (mounted_) ::umount2(other_.c_str(), MNT_DETACH);
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  bool available() const { return mounted_; }

 private:
  std::filesystem::path other_;
  bool mounted_ = false;
};

TEST(SameFileByTwoPaths, ThroughABindMountIsMendedThroughEither) {
  for (const bool cutThroughTheMount : {true, false}) {
    SCOPED_TRACE(cutThroughTheMount ? "cut off through the bind mount" : "cut off in the file's own folder");
    TempFolder real;
    TempFolder other;
    TempFolder state;
    const BindMount mount(real.path(), other.path());
    if (!mount.available()) GTEST_SKIP() << "mounting a folder again elsewhere needs root's rights";
    const std::filesystem::path first = cutThroughTheMount ? other.path() : real.path();
    const std::filesystem::path second = cutThroughTheMount ? real.path() : other.path();
    leaveATornSave(first, state.path(), testing::refuseRecordsBesideTheFile);
    ASSERT_EQ(state.entries().size(), 1u) << "the record went to the state folder";
    testing::saveRefusingRecordsBesideTheFile(second, state.path());
    EXPECT_EQ(readBytes(real / "jact.txt"), kBefore + kNextText);
    EXPECT_EQ(real.entries(), kJustTheFile);
    EXPECT_TRUE(state.entries().empty());
  }
}

// Without root's rights: the record in the state folder under the name another path would give it.
TEST(SameFileByTwoPaths, ARecordUnderAnotherPathsNameIsFoundAndUsed) {
  TempFolder folder;
  TempFolder state;
  leaveATornSave(folder.path(), state.path(), testing::refuseRecordsBesideTheFile);
  ASSERT_EQ(state.entries().size(), 1u);
  std::filesystem::rename(state / state.entries()[0], state / "0123456789abcdef.journal");
  testing::saveRefusingRecordsBesideTheFile(folder.path(), state.path());
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
  EXPECT_TRUE(state.entries().empty());
}

TEST(SameFileByTwoPaths, RecordsOfOtherFilesInTheStateFolderAreLeftToThem) {
  TempFolder cut;
  TempFolder whole;
  TempFolder state;
  leaveATornSave(cut.path(), state.path(), testing::refuseRecordsBesideTheFile);
  writeBytes(whole / "jact.txt", kBefore);
  const std::vector<std::string> records = state.entries();
  testing::saveRefusingRecordsBesideTheFile(whole.path(), state.path());
  EXPECT_EQ(readBytes(whole / "jact.txt"), kBefore + kNextText);
  EXPECT_EQ(state.entries(), records) << "the other file's record went";
  testing::saveRefusingRecordsBesideTheFile(cut.path(), state.path());
  EXPECT_EQ(readBytes(cut / "jact.txt"), kBefore + kNextText);
  EXPECT_TRUE(state.entries().empty());
}

// 4. A folder shared by a group (no sticky bit, jact.txt 0664 of the group): a save of one member is cut
//    off, and the next save of the other member mends it, whichever of the two saves first.
TEST(GroupFolder, ASaveCutOffIsMendedByTheOtherMembersSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two users needs root's rights";
  for (const bool cutByNobody : {true, false}) {
    SCOPED_TRACE(cutByNobody ? "nobody's save cut off, root saves next" : "root's save cut off, nobody saves next");
    TempFolder folder;
    ASSERT_EQ(::chown(folder.path().c_str(), 0, testing::kNoGroup), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0775), 0);
    writeBytes(folder / "jact.txt", "");
    ASSERT_EQ(::chown((folder / "jact.txt").c_str(), 0, testing::kNoGroup), 0);
    ASSERT_EQ(::chmod((folder / "jact.txt").c_str(), 0664), 0);
    const auto asNobody = [](const std::function<void()>& body) {
      const testing::ChildOutcome outcome = testing::runInChild([&] {
        testing::becomeNobody();
        ::umask(002);
        body();
      });
      ASSERT_TRUE(outcome.returned) << outcome.message;
    };
    const auto cutOff = [&] { leaveATornSave(folder.path()); };
    const auto saveNext = [&] { saveOn(folder.path(), kNextRows); };
    if (cutByNobody) {
      asNobody(cutOff);
      ASSERT_EQ(readBytes(folder / "jact.txt"), tornFile());
      saveNext();
    } else {
      cutOff();
      ASSERT_EQ(readBytes(folder / "jact.txt"), tornFile());
      asNobody(saveNext);
    }
    EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
    EXPECT_EQ(folder.entries(), kJustTheFile);
  }
}

}  // namespace
}  // namespace jactomat
