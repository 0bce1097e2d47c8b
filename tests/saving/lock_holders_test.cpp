// SPDX-License-Identifier: GPL-3.0-or-later
// Who holds a lock that a save finds taken: the system's table of locks and the holders' credentials,
// as the system gives them (here, as the test writes them), tell a lock that only users who may not
// write the file hold, and nothing else. Anything that cannot be told counts as a writer's.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "saving/lock_holders.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using saving::LockFamily;
using testing::ScriptedSystemCalls;
using testing::TempFolder;

// Each case hands saving::heldOnlyByNonWriters a made-up lock table and made-up process statuses,
// and compares the answer with the one the case expects. The scripted open serves /proc/locks and
// /proc/<pid>/status from temporary files holding the case's text, and lets other paths through to
// the real system. The saved file and its folder exist only as stat structures filled in by the
// test. A lock line leads through its pid to a status, whose user and groups are weighed against
// the owner, group and mode in those structures.
constexpr ino_t kInode = 1234;
constexpr uid_t kOwner = 1000;
constexpr gid_t kGroup = 100;
constexpr uid_t kReader = 2000;

// A process's status as the system shows it: its user and group, and its other groups.
std::string statusOf(uid_t user, gid_t group, const std::string& groups = "") {
  // The four columns are the real, effective, saved and file-system ids. They are all equal here,
  // so no case depends on which of them is read.
  const std::string u = std::to_string(user);
  const std::string g = std::to_string(group);
  return "Name:\tvoisin\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t" + u + "\t" + u + "\t" + u + "\t" + u +
         "\nGid:\t" + g + "\t" + g + "\t" + g + "\t" + g + "\nFDSize:\t64\nGroups:\t" + groups + "\n";
}

// Gives a line such as "1: FLOCK  ADVISORY  WRITE 500 fe:00:1234 0 EOF", with the inode last in
// the device:inode field. A case points a lock at another file by passing another inode, such as
// 999. The pid is text so that a case can also write "-1", which stands in the table when the
// system names no process.
std::string lockLine(int number, const std::string& kind, const std::string& type, const std::string& pid,
                     ino_t inode = kInode) {
  return std::to_string(number) + ": " + kind + "  ADVISORY  " + type + " " + pid + " fe:00:" +
         std::to_string(inode) + " 0 EOF\n";
}

struct HoldersCase {
  const char* name;
  LockFamily family;
  std::optional<std::string> table;          // /proc/locks; nullopt: it cannot be read
  std::map<pid_t, std::string> statuses;     // /proc/<pid>/status of the processes there are
  mode_t fileMode = 0644;                    // of the file, kOwner's, of group kGroup
  bool holderMayWriteTheFolder = false;      // the folder is also asked about, and kReader owns it
  // The expected answer. It is true only where the table shows a holder of this file's lock and
  // every such holder is known to be unable to write.
  bool onlyNonWriters;
};

void PrintTo(const HoldersCase& c, std::ostream* out) { *out << c.name; }

class LockHolders : public ::testing::TestWithParam<HoldersCase> {};

TEST_P(LockHolders, AreTold) {
  const HoldersCase& c = GetParam();
  TempFolder folder;
  ScriptedSystemCalls calls;
  calls.onOpen = [&](const char* path, int flags, mode_t mode) {
    const std::string name = path;
    std::optional<std::string> content;
    if (name == "/proc/locks") {
      content = c.table;
    } else if (name.starts_with("/proc/") && name.ends_with("/status")) {
      // "/proc/" is 6 characters long, so "/proc/500/status" leaves "500/status", and stoi stops
      // at the slash and gives 500. A path without a number there would make stoi throw.
      const auto found = c.statuses.find(std::stoi(name.substr(6)));
      if (found != c.statuses.end()) content = found->second;
    } else {
      return realSystemCalls().open(path, flags, mode);
    }
    // An unreadable table and a process that is gone both end here, as an open that fails with
    // ENOENT.
    if (!content) return testing::failWith(ENOENT);
    // The path holds slashes and cannot serve as a file name, so its hash does. The caller gets a
    // real descriptor and can read it with the ordinary calls.
    const auto copy = folder / std::to_string(std::hash<std::string>{}(name));
    testing::writeBytes(copy, *content);
    return realSystemCalls().open(copy.c_str(), flags, mode);
  };
  // Fields not set below stay zero, st_dev among them, while the table says fe:00. The cases that
  // expect true therefore need an answer that does not hang on the two devices being equal.
  struct stat files[2] {};
  files[0].st_ino = kInode;
  files[0].st_uid = kOwner;
  files[0].st_gid = kGroup;
  files[0].st_mode = S_IFREG | c.fileMode;
  files[1].st_ino = 99;
  files[1].st_uid = kReader;
  files[1].st_gid = kGroup;
  files[1].st_mode = S_IFDIR | 0755;
  // The span covers the file alone, or the file and the folder. With both, kReader may not write
  // the first but owns the second with mode 0755, and that is enough to make the answer false.
  EXPECT_EQ(saving::heldOnlyByNonWriters(calls, c.family, files[0],
                                         std::span<const struct stat>(files, c.holderMayWriteTheFolder ? 2 : 1)),
            c.onlyNonWriters);
}

// User 2000 in group 200 is neither kOwner nor in kGroup, so on a 0644 file only the last digit
// applies: 4, which is read without write.
const std::string kReaderStatus = statusOf(kReader, 200);

// Two cases differ only in the mode: a holder whose groups are "200 100 " belongs to kGroup, so
// 0664 lets it write (false) and 0644 does not (true). Root counts as a writer whatever the mode
// says. A WRITE flock may still be a reader's, since flock does not need a descriptor open for
// writing; a POSIX write lock does, so its holder counts as a writer even with a reader's status.
// Finding no lock, no status or no Groups line gives false.
INSTANTIATE_TEST_SUITE_P(
    Table, LockHolders,
    ::testing::Values(
        HoldersCase{"FlockOfAReader", LockFamily::Flock, lockLine(1, "FLOCK", "WRITE", "500"), {{500, kReaderStatus}},
                    0644, false, true},
        HoldersCase{"SharedFlocksOfTwoReaders", LockFamily::Flock,
                    lockLine(1, "FLOCK", "READ", "500") + lockLine(1, "FLOCK", "READ", "501"),
                    {{500, kReaderStatus}, {501, statusOf(2001, 201)}}, 0644, false, true},
        HoldersCase{"FlockOfTheOwner", LockFamily::Flock, lockLine(1, "FLOCK", "READ", "500"),
                    {{500, statusOf(kOwner, 300)}}, 0644, false, false},
        HoldersCase{"FlockOfRoot", LockFamily::Flock, lockLine(1, "FLOCK", "READ", "500"), {{500, statusOf(0, 0)}},
                    0644, false, false},
        HoldersCase{"FlockOfAReaderAndOfAWriter", LockFamily::Flock,
                    lockLine(1, "FLOCK", "READ", "500") + lockLine(2, "FLOCK", "READ", "501"),
                    {{500, kReaderStatus}, {501, statusOf(kOwner, kGroup)}}, 0644, false, false},
        HoldersCase{"FlockOfAMemberOfAGroupThatMayWrite", LockFamily::Flock, lockLine(1, "FLOCK", "WRITE", "500"),
                    {{500, statusOf(kReader, 200, "200 100 ")}}, 0664, false, false},
        HoldersCase{"FlockOfAMemberOfAGroupThatMayOnlyRead", LockFamily::Flock, lockLine(1, "FLOCK", "WRITE", "500"),
                    {{500, statusOf(kReader, 200, "200 100 ")}}, 0644, false, true},
        HoldersCase{"FlockOfAReaderWhoMayWriteTheFolder", LockFamily::Flock, lockLine(1, "FLOCK", "WRITE", "500"),
                    {{500, kReaderStatus}}, 0644, true, false},
        HoldersCase{"AWriterWaitingIsNoHolder", LockFamily::Flock,
                    lockLine(1, "FLOCK", "WRITE", "500") + "1: -> FLOCK  ADVISORY  WRITE 501 fe:00:1234 0 EOF\n",
                    {{500, kReaderStatus}, {501, statusOf(kOwner, kGroup)}}, 0644, false, true},
        HoldersCase{"LocksOfOtherFilesAndKindsAreNotLookedAt", LockFamily::Flock,
                    lockLine(1, "FLOCK", "WRITE", "501", 999) + lockLine(2, "POSIX", "WRITE", "501") +
                        lockLine(3, "FLOCK", "READ", "500"),
                    {{500, kReaderStatus}, {501, statusOf(kOwner, kGroup)}}, 0644, false, true},
        HoldersCase{"NoLockFound", LockFamily::Flock, lockLine(1, "FLOCK", "WRITE", "500", 999),
                    {{500, kReaderStatus}}, 0644, false, false},
        HoldersCase{"HolderGone", LockFamily::Flock, lockLine(1, "FLOCK", "WRITE", "500"), {}, 0644, false, false},
        HoldersCase{"HolderWithoutGroups", LockFamily::Flock, lockLine(1, "FLOCK", "WRITE", "500"),
                    {{500, "Uid:\t2000\t2000\t2000\t2000\nGid:\t200\t200\t200\t200\n"}}, 0644, false, false},
        HoldersCase{"TableUnreadable", LockFamily::Flock, std::nullopt, {{500, kReaderStatus}}, 0644, false, false},
        HoldersCase{"RecordReadLockOfAReader", LockFamily::Record, lockLine(1, "POSIX", "READ", "500"),
                    {{500, kReaderStatus}}, 0644, false, true},
        HoldersCase{"RecordWriteLock", LockFamily::Record, lockLine(1, "POSIX", "WRITE", "500"),
                    {{500, kReaderStatus}}, 0644, false, false},
        HoldersCase{"OpenFileReadLockWhoseHolderIsNotNamed", LockFamily::Record, lockLine(1, "OFDLCK", "READ", "-1"),
                    {}, 0644, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat
