// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that fail part of the way, or for lack of rights: the file must be exactly as it was. Every system
// call of a save is made to fail in turn, and the user's message and the file's bytes afterwards pinned.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "saving/banner.h"
#include "tests/support/child_process.h"
#include "saving/io_error.h"
#include "saving/save_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::ChildOutcome;
using testing::ChildSkip;
using testing::failWith;
using testing::fileNameOf;
using testing::ScriptedSystemCalls;
using testing::TempFolder;
using testing::readBytes;
using testing::runAsAnotherUser;
using testing::runInChild;
using testing::writeBytes;

// Checks what a failed save leaves on disk, in two ways. The first tests run the real save in a
// child process under a kernel limit or as another user, then look at the folder from the parent.
// The table further down runs the save in this process, with hooks on single system calls, and
// compares the message, the bytes of jact.txt and the folder's entries with each row. A row's
// script has to install its hooks before the save starts. Both ways also look for files left over,
// not only for damage to jact.txt.
const std::string kBanner = saveFileBanner("jactomat.example.org", 2026);

// Each row becomes 102 bytes once its "\r\n" is added, so the 20 rows make 2040 bytes, far more
// than the limits set below leave room for.
std::vector<std::string> longRows() { return std::vector<std::string>(20, std::string(100, 'x')); }

// Keeps the process from growing any file past `bytes`: a write that would goes only part of the way,
// the next one fails (EFBIG).
void limitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  // Lowers the hard limit along with the soft one, which an ordinary process cannot raise again.
  // Call it only inside runInChild, or the test process itself would keep the limit. SIGXFSZ is
  // ignored first because its default action kills the process before write can return EFBIG.
  const rlimit limit{bytes, bytes};
  // ChildSkip is thrown rather than GTEST_SKIP used, because this runs in the child and the
  // outcome has to reach the parent.
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw ChildSkip{"cannot limit the file size"};
}

TEST(InterruptedSave, LeavesAnExistingFileExactlyAsItWas) {
  TempFolder folder;
  // The limit applies to each file the child writes, not to jact.txt alone. With over 1000 bytes
  // here, a small file written along the way stays under it, and jact.txt is the one that hits it,
  // 50 bytes into the new text.
  const std::string before = kBanner + std::string(1000, 'a') + "\r\n";
  writeBytes(folder / "jact.txt", before);

  const ChildOutcome outcome = runInChild([&] {
    limitFileSize(before.size() + 50);  // the save needs 2040 bytes more
    appendToSaveFile(folder.path(), longRows(), kBanner);
  });

  ASSERT_FALSE(outcome.returned);
  EXPECT_EQ(outcome.code, EFBIG);
  EXPECT_EQ(outcome.message, "Erreur E/S 27");
  EXPECT_EQ(readBytes(folder / "jact.txt"), before);
  // The whole listing is compared, so a record or a temporary file left beside jact.txt fails the
  // test even when the bytes are right.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

TEST(InterruptedSave, OfANewFileLeavesNoFileBehind) {
  TempFolder folder;
  const ChildOutcome outcome = runInChild([&] {
    limitFileSize(300);  // less than the banner
    appendToSaveFile(folder.path(), longRows(), kBanner);
  });

  ASSERT_FALSE(outcome.returned);
  EXPECT_EQ(outcome.code, EFBIG);
  // Emptiness covers hidden names too: neither a partial jact.txt nor the file it was being built
  // in may remain.
  EXPECT_TRUE(folder.entries().empty());
}

// Sets or clears the file's append-only attribute; false when the file system or the user cannot.
bool setAppendOnly(const std::filesystem::path& file, bool on) {
  // Read access is enough, since the flags are changed by ioctl and not by writing. It also
  // matters when clearing: an append-only file cannot be opened for plain writing.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Changes one bit of the flags just read, so that the file's other attributes survive. If the
  // read failed, flags holds nothing useful, and the short-circuit on the next step keeps it from
  // being written back.
  flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// The kernel lets an append-only file grow but refuses to shorten it, so the save can add bytes
// and then not take them back. What is pinned is weaker than in the first test: the old bytes stay
// as a prefix, and the error shown is the one that stopped the write, not the refused cut.
TEST(InterruptedSave, ThatCannotBeCutBackReportsWhatStoppedItAndKeepsTheFormerBytes) {
  TempFolder folder;
  const std::string before = "avant\r\n";
  writeBytes(folder / "jact.txt", before);
  // Needs both a file system with this attribute and the right to set it, usually root's, hence a
  // skip and not a failure.
  if (!setAppendOnly(folder / "jact.txt", true)) GTEST_SKIP() << "no append-only files here";

  const ChildOutcome outcome = runInChild([&] {
    limitFileSize(before.size() + 50);
    appendToSaveFile(folder.path(), longRows(), kBanner);
  });
  // Has to come before the assertions: ASSERT_FALSE returns from the test at once, and a file
  // still append-only cannot be deleted with its folder.
  setAppendOnly(folder / "jact.txt", false);

  ASSERT_FALSE(outcome.returned);
  EXPECT_EQ(outcome.code, EFBIG);
  EXPECT_EQ(outcome.message, "Erreur E/S 27");
  const std::string after = readBytes(folder / "jact.txt");
  EXPECT_EQ(after.substr(0, before.size()), before);
  // The limit is 7 + 50 = 57 bytes, so up to 50 bytes of new text may follow "avant\r\n". The
  // exact number is left open.
  EXPECT_LE(after.size(), before.size() + 50);
}

// Must return void, as ASSERT_FALSE and GTEST_SKIP both return without a value. They leave only
// this function: the calling test goes on, so what it checks next must also hold when the child
// was skipped and saved nothing.
void expectAccessDenied(const ChildOutcome& outcome) {
  if (outcome.skipped) GTEST_SKIP() << outcome.message;
  ASSERT_FALSE(outcome.returned);
  // The code alone would not tell a refusal from a disk error, because EIO is also 5 on Linux. The
  // message does: EIO is shown as "Erreur E/S 5" in the table below.
  EXPECT_EQ(outcome.code, 5) << outcome.message;
  EXPECT_EQ(outcome.message, "Accès au fichier refusé");
}

TEST(UnprivilegedSave, ToAReadOnlyFileIsRefusedAndLeavesItAsItWas) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  // Takes the write bit from everyone. The save then runs as another user, since root would pass
  // over these permission bits and the save would succeed.
  std::filesystem::permissions(folder / "jact.txt", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
  const auto outcome = runAsAnotherUser(folder.path(), [&] {
    appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);
  });
  expectAccessDenied(outcome);
  EXPECT_EQ(readBytes(folder / "jact.txt"), "avant\r\n");
}

// With no rows there is nothing to append, yet the refusal must still be reported. A shortcut that
// returned early on an empty list, before trying the file, would break this.
TEST(UnprivilegedSave, ToAReadOnlyFileIsRefusedEvenWithAnEmptyBox) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  std::filesystem::permissions(folder / "jact.txt", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::others_read);
  expectAccessDenied(runAsAnotherUser(folder.path(), [&] {
    appendToSaveFile(folder.path(), std::vector<std::string>{}, kBanner);
  }));
}

TEST(UnprivilegedSave, InAFolderItCannotWriteCreatesNothing) {
  TempFolder folder;
  // perm_options::remove clears just the write bits and keeps read and search rights, so the
  // folder can still be entered and listed. The refusal then comes from creating a file in it.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                  std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  const auto outcome = runAsAnotherUser(folder.path(), [&] {
    // Some set-ups let the user write in spite of the mode bits. The test would prove nothing
    // there, so the child asks the system first and skips.
    if (::access(folder.path().c_str(), W_OK) == 0) throw ChildSkip{"this user may write in the folder"};
    appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);
  });
  expectAccessDenied(outcome);
  EXPECT_TRUE(folder.entries().empty());
}

// Has no banner on purpose: the rows that succeed expect exactly kBefore + kText, which shows that
// a save to an existing file adds none. Rows without an existing file expect kBanner + kText.
const std::string kBefore = "avant\r\n";
const std::string kJournal = ".jact.txt.journal";
// The record is written under this name and then renamed to kJournal. Hooks that match this exact
// name touch only the record beside jact.txt; those that match the ending ".journal.new" also
// catch the one in the state folder.
const std::string kJournalBeingWritten = ".jact.txt.journal.new";
const std::vector<std::string> kRows = {"une ligne", "une autre"};
// kRows as they must appear in the file, so the two change together. Each row takes 11 bytes with
// its "\r\n", 22 in all, which is why the cases below cut a write at 11: exactly the first row
// gets in.
const std::string kText = "une ligne\r\nune autre\r\n";

// A write hook for the file named `name` (others are written as usual): `good` writes go through whole,
// then one writes only `shortLength` bytes (when not 0), then every further write fails with `error`.
auto writesThen(int good, std::size_t shortLength, int error, std::string name = "jact.txt") {
  // The count lives in the lambda and moves only for writes to `name`. With writesThen(0, 11,
  // ENOSPC), the first write to jact.txt puts down at most 11 bytes and the second fails; with (0,
  // 0, ENOSPC) the very first fails. The return type is spelled out because the branches return
  // different integer types.
  return [=, count = 0](int fd, const void* buffer, std::size_t size) mutable -> ssize_t {
    if (fileNameOf(fd) != name) return realSystemCalls().write(fd, buffer, size);
    ++count;
    if (count <= good) return realSystemCalls().write(fd, buffer, size);
    if (count == good + 1 && shortLength != 0) return realSystemCalls().write(fd, buffer, std::min(size, shortLength));
    return failWith(error);
  };
}

// Tells a lock or sync of the folder from one of a file, so that a hook can fail just one of them.
// It asks the real system, so no hook interferes, and a failed fstat counts as "not a folder".
bool isFolder(int fd) {
  struct stat status {};
  return realSystemCalls().fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// Compares the last part of the path only, so the match does not depend on where the temporary
// folder lies.
bool named(const char* path, const std::string& name) { return std::filesystem::path(path).filename() == name; }

// Fails every call of `call`'s kind that reaches a record being written, wherever it lies.
std::function<int(int)> failingRecordSyncs(int error) {
  // Works on the ending of the name, so moving the record to the state folder does not escape the
  // failure. Syncs of jact.txt and of folders still go through.
  return [error](int fd) {
    return fileNameOf(fd).ends_with(".journal.new") ? failWith(error) : realSystemCalls().fsync(fd);
  };
}

// One row of the table: the state before, the hooks, and the state expected after. Rows are filled
// in by position, so a new field belongs at the end with a default value, as recordStays has.
struct SystemFailureCase {
  const char* name;
  std::optional<std::string> existing;  // jact.txt before the save; nullopt: there is none
  std::function<void(ScriptedSystemCalls&)> script;
  std::string message;                  // what the user sees; empty: the save succeeds
  std::optional<std::string> after;     // jact.txt afterwards; nullopt: there is none
  // Looked at only when `after` has a value; a row that expects no jact.txt expects an empty
  // folder, record included.
  bool recordStays = false;             // the save's record is left for the next save
};

// googletest finds this through the argument's namespace and uses it in failure messages. Without
// it, a failing row would be printed as raw bytes.
void PrintTo(const SystemFailureCase& c, std::ostream* out) { *out << c.name; }

// Holds no state: each row makes its own folders and hooks in the test body, so rows can run alone
// or in any order.
class SystemFailures : public ::testing::TestWithParam<SystemFailureCase> {};

TEST_P(SystemFailures, AreReportedAndLeaveTheseBytes) {
  const SystemFailureCase& c = GetParam();
  TempFolder folder;
  // Stands in for the place where the record goes when the save's folder refuses it. Being a
  // folder of the test's own, it can be checked for leftovers.
  TempFolder state;
  if (c.existing) writeBytes(folder / "jact.txt", *c.existing);
  ScriptedSystemCalls calls;
  calls.useOwnClock();
  // Builds the row's lambdas afresh, so their counters and flags start from zero for each run.
  c.script(calls);

  std::string message;
  try {
    // Only IoError is turned into a message. Another exception leaves the test body and fails it,
    // and a save that succeeds leaves the message empty, which is how a row says that it expects
    // success.
    appendToSaveFile(folder.path(), kRows, kBanner, SaveOptions{std::chrono::milliseconds(50), &calls, state.path()});
  } catch (const IoError& error) {
    message = error.what();
  }
  EXPECT_EQ(message, c.message);
  if (c.after) {
    EXPECT_EQ(readBytes(folder / "jact.txt"), *c.after);
    // The lists are compared in order, so the record's name has to come before jact.txt.
    const auto expected =
        c.recordStays ? std::vector<std::string>{kJournal, "jact.txt"} : std::vector<std::string>{"jact.txt"};
    EXPECT_EQ(folder.entries(), expected) << "a hidden file was left behind";
  } else {
    EXPECT_TRUE(folder.entries().empty()) << "a file was left behind";
  }
  // Holds for all rows. Where the record fell back to this folder it must be gone after the save,
  // and where recordStays is set it must lie beside jact.txt and not here.
  EXPECT_TRUE(state.entries().empty()) << "a record was left in the state folder";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemFailures,
    ::testing::Values(
        SystemFailureCase{"ShortWritesAreCompleted", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // The limit of 7 bytes applies to every file, the record included. A
                            // write of the 22 bytes of kText would take four calls: 7, 7, 7 and 1.
                            calls.onWrite = [](int fd, const void* buffer, std::size_t size) {
                              return realSystemCalls().write(fd, buffer, std::min<std::size_t>(size, 7));
                            };
                          },
                          "", kBefore + kText},
        SystemFailureCase{"ShortWriteThenDiskFull", kBefore,
                          [](ScriptedSystemCalls& calls) { calls.onWrite = writesThen(0, 11, ENOSPC); },
                          "Erreur E/S 112", kBefore},
        SystemFailureCase{"WriteThatWritesNothing", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // A result of 0 is no error and sets no errno, but it makes no
                            // progress either. A loop that simply tried again would never end, so
                            // the save has to turn it into an error itself.
                            calls.onWrite = [](int fd, const void* buffer, std::size_t size) -> ssize_t {
                              return fileNameOf(fd) == "jact.txt" ? 0 : realSystemCalls().write(fd, buffer, size);
                            };
                          },
                          "Erreur E/S 5", kBefore},
        SystemFailureCase{"SyncFails", kBefore,
                          [](ScriptedSystemCalls& calls) { calls.onFsync = [](int) { return failWith(EIO); }; },
                          "Erreur E/S 5", kBefore},
        SystemFailureCase{"TextSyncFails", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // The text is already written when this fails, so it has to be cut off
                            // again. The hook fails every sync of jact.txt, so one made after the
                            // cut fails as well.
                            calls.onFsync = [](int fd) {
                              return fileNameOf(fd) == "jact.txt" ? failWith(EIO) : realSystemCalls().fsync(fd);
                            };
                          },
                          // The cut is not known to be on the disk: the record stays.
                          "Erreur E/S 5", kBefore, true},
        SystemFailureCase{"CutBackInterruptedThenDone", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onWrite = writesThen(0, 11, ENOSPC);
                            // std::exchange returns the old value: false on the first call, which
                            // fails with EINTR, and true from then on. The cut has to be tried
                            // again after the interruption, and the message must still be that of
                            // the full disk.
                            calls.onFtruncate = [interrupted = false](int fd, off_t length) mutable {
                              if (!std::exchange(interrupted, true)) return failWith(EINTR);
                              return realSystemCalls().ftruncate(fd, length);
                            };
                          },
                          "Erreur E/S 112", kBefore},
        SystemFailureCase{"CutBackFailsToo", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onWrite = writesThen(0, 11, ENOSPC);
                            // Each attempt to cut is refused, so 7 + 11 = 18 bytes remain: kBefore
                            // and the first row. The record must stay, since the file still needs
                            // repair, and the user sees the write's error and not EPERM.
                            calls.onFtruncate = [](int, off_t) { return failWith(EPERM); };
                          },
                          "Erreur E/S 112", kBefore + kText.substr(0, 11), true},
        SystemFailureCase{"LockNeverFree", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // Never lets go, so the save has to stop waiting by itself. The user
                            // sees 32 and not the Linux value of EWOULDBLOCK.
                            calls.onFlock = [](int, int) { return failWith(EWOULDBLOCK); };
                          },
                          "Erreur E/S 32", kBefore},
        SystemFailureCase{"LockRefused", kBefore,
                          [](ScriptedSystemCalls& calls) { calls.onFlock = [](int, int) { return failWith(ENOLCK); }; },
                          "Erreur E/S 37", kBefore},
        SystemFailureCase{"FileKeepsVanishingWhileLocked", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // The file is there when the save opens it, and gone once it is locked.
                            auto locked = std::make_shared<bool>(false);
                            // The flag is shared through a pointer because two separate hooks use
                            // it. Taking a lock, the folder's too, sets it.
                            calls.onFlock = [locked](int fd, int operation) {
                              *locked = true;
                              return realSystemCalls().flock(fd, operation);
                            };
                            calls.onStat = [locked](const char* path, struct stat* status) {
                              // Clears the flag as it reads it, so a single stat after each lock
                              // finds the file gone. A save that opens and locks again meets the
                              // same thing again, and must give up in the end rather than loop for
                              // ever.
                              if (std::exchange(*locked, false)) return failWith(ENOENT);
                              return realSystemCalls().stat(path, status);
                            };
                          },
                          "Fichier introuvable", kBefore},
        // The folder's lock: the save waits for it as for the file's, and goes on without it where the
        // system has none to give.
        SystemFailureCase{"FolderLockLongHeld", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // Only the folder's lock is held; the file's own is free. Being busy
                            // still ends the save, unlike the refusal with ENOLCK two rows down.
                            calls.onFlock = [](int fd, int operation) {
                              return isFolder(fd) ? failWith(EWOULDBLOCK) : realSystemCalls().flock(fd, operation);
                            };
                          },
                          "Erreur E/S 32", kBefore},
        SystemFailureCase{"FolderLockTakenByAFewSavesBeforeThisOne", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onFlock = [count = 0](int fd, int operation) mutable {
                              // Counts only attempts on the folder, since && skips the increment
                              // for other files. Attempts 1 to 3 fail and the fourth gets the
                              // lock, so the save succeeds if it keeps trying.
                              if (isFolder(fd) && ++count <= 3) return failWith(EWOULDBLOCK);
                              return realSystemCalls().flock(fd, operation);
                            };
                          },
                          "", kBefore + kText},
        SystemFailureCase{"FolderLockRefused", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onFlock = [](int fd, int operation) {
                              // ENOLCK says that no lock can be had here, not that someone holds
                              // it. For the folder the save carries on; the same error for
                              // jact.txt's own lock ends it with 37.
                              return isFolder(fd) ? failWith(ENOLCK) : realSystemCalls().flock(fd, operation);
                            };
                          },
                          "", kBefore + kText},
        SystemFailureCase{"SaveFileRecordLockHeld", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // These are locks on a range of bytes, described by struct flock, and
                            // not the save's journal. EAGAIN means that another process holds the
                            // range, so the user sees 32, as for a busy flock.
                            calls.onLockRange = [](int, int, struct flock*) { return failWith(EAGAIN); };
                          },
                          "Erreur E/S 32", kBefore},
        SystemFailureCase{"SaveFileRecordLockRefused", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onLockRange = [](int, int, struct flock*) { return failWith(ENOLCK); };
                          },
                          "Erreur E/S 37", kBefore},
        // The record: where the folder refuses it, it goes in the state folder; where no place takes it,
        // the save fails before it writes.
        SystemFailureCase{"RecordRefusedBesideTheFile", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onOpen = [](const char* path, int flags, mode_t mode) {
                              // Only the name used beside jact.txt is refused. The save succeeds,
                              // so the record must have found its place in the state folder, and
                              // the test then checks that it was removed from there.
                              if (named(path, kJournalBeingWritten)) return failWith(EACCES);
                              return realSystemCalls().open(path, flags, mode);
                            };
                          },
                          "", kBefore + kText},
        SystemFailureCase{"NoInodeForTheRecordBesideTheFile", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onOpen = [](const char* path, int flags, mode_t mode) {
                              // A full disk when creating the record is not final either: the
                              // state folder may lie on another file system, so it is tried before
                              // giving up.
                              if (named(path, kJournalBeingWritten)) return failWith(ENOSPC);
                              return realSystemCalls().open(path, flags, mode);
                            };
                          },
                          "", kBefore + kText},
        SystemFailureCase{"RecordCannotBeWrittenBesideTheFile", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            // Here the record's file is created and only its writing fails, so the
                            // save must also remove the empty file before it turns to the state
                            // folder.
                            calls.onWrite = writesThen(0, 0, ENOSPC, kJournalBeingWritten);
                          },
                          "", kBefore + kText},
        SystemFailureCase{"RecordCannotTakeItsPlaceBesideTheFile", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onRename = [](const char* existing, const char* newName) {
                              // Fails the last step, when the record is complete under its first
                              // name. That file has to be cleared away, or the folder's listing
                              // would show it.
                              if (named(newName, kJournal)) return failWith(EISDIR);
                              return realSystemCalls().rename(existing, newName);
                            };
                          },
                          "", kBefore + kText},
        SystemFailureCase{"RecordCannotBeWrittenAnywhere", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onWrite = [](int fd, const void* buffer, std::size_t size) {
                              if (fileNameOf(fd).ends_with(".journal.new")) {
                                // A lambda without a declared return type needs the same type from
                                // each return; the cast brings failWith's result to that of write.
                                return static_cast<ssize_t>(failWith(ENOSPC));
                              }
                              return realSystemCalls().write(fd, buffer, size);
                            };
                          },
                          "Erreur E/S 112", kBefore},
        SystemFailureCase{"RecordSyncFails", kBefore,
                          [](ScriptedSystemCalls& calls) { calls.onFsync = failingRecordSyncs(EIO); },
                          "Erreur E/S 5", kBefore},
        SystemFailureCase{"FolderSyncAfterTheRecordFails", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onFsync = [](int fd) {
                              // A record whose folder entry may not be on the disk protects
                              // nothing, so the save stops before it touches jact.txt.
                              return isFolder(fd) ? failWith(EIO) : realSystemCalls().fsync(fd);
                            };
                          },
                          "Erreur E/S 5", kBefore},
        SystemFailureCase{"NeitherPlaceTakesTheRecord", kBefore,
                          [](ScriptedSystemCalls& calls) {
                            calls.onOpen = [](const char* path, int flags, mode_t mode) {
                              // The ending catches the record in both folders. With no place left
                              // to try, the user sees the refusal itself.
                              if (std::string_view(path).ends_with(".journal.new")) return failWith(EACCES);
                              return realSystemCalls().open(path, flags, mode);
                            };
                          },
                          "Accès au fichier refusé", kBefore},
        SystemFailureCase{"NewFileSyncFails", std::nullopt,
                          [](ScriptedSystemCalls& calls) { calls.onFsync = [](int) { return failWith(EIO); }; },
                          "Erreur E/S 5", std::nullopt},
        SystemFailureCase{"NewFileFolderSyncFails", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            // Syncs of the file succeed and only the folder's fails. The save then
                            // reports failure, so no new file may remain under any name.
                            calls.onFsync = [](int fd) { return isFolder(fd) ? failWith(EIO) : realSystemCalls().fsync(fd); };
                          },
                          "Erreur E/S 5", std::nullopt},
        SystemFailureCase{"NewFileDiskFull", std::nullopt,
                          [](ScriptedSystemCalls& calls) { calls.onWrite = writesThen(0, 100, ENOSPC, ".jact.txt.0"); },
                          "Erreur E/S 112", std::nullopt},
        SystemFailureCase{"NewFileLockInterrupted", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            // A single interruption of the lock must be invisible to the user: the
                            // save tries again and the new file gets its banner and rows.
                            calls.onFlock = [interrupted = false](int fd, int operation) mutable {
                              if (!std::exchange(interrupted, true)) return failWith(EINTR);
                              return realSystemCalls().flock(fd, operation);
                            };
                          },
                          "", kBanner + kText},
        SystemFailureCase{"NewFileLockRefused", std::nullopt,
                          [](ScriptedSystemCalls& calls) { calls.onFlock = [](int, int) { return failWith(ENOLCK); }; },
                          "Erreur E/S 37", std::nullopt},
        SystemFailureCase{"NoHardLinksHere", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            // A new file is built under another name and then linked as jact.txt.
                            // EPERM is how Linux reports a file system without hard links, so the
                            // save has to fall back to a rename that replaces nothing.
                            calls.onLink = [](const char*, const char*) { return failWith(EPERM); };
                          },
                          "", kBanner + kText},
        SystemFailureCase{"NoHardLinksHereAndRenameFails", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            calls.onLink = [](const char*, const char*) { return failWith(EPERM); };
                            // Reached only because the link was refused; its EIO is what the user
                            // sees, and the file built under the other name must be removed.
                            calls.onRenameNoReplace = [](const char*, const char*) { return failWith(EIO); };
                          },
                          "Erreur E/S 5", std::nullopt},
        SystemFailureCase{"NoHardLinksNorAtomicRenames", std::nullopt,
                          [](ScriptedSystemCalls& calls) { testing::withoutHardLinks(calls, false); },
                          "", kBanner + kText},
        SystemFailureCase{"NoHardLinksNorAtomicRenamesAndDiskFull", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            testing::withoutHardLinks(calls, false);
                            // The hook matches the name jact.txt only, so it fails writes made
                            // straight into that file, the last way left here. The file just
                            // created must then be deleted.
                            calls.onWrite = writesThen(0, 0, ENOSPC);  // the file in place
                          },
                          "Erreur E/S 112", std::nullopt},
        SystemFailureCase{"NoHardLinksNorAtomicRenamesAndLockRefused", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            // Gives another error than the default for the missing hard links, so
                            // that the fallback is not tied to one errno.
                            testing::withoutHardLinks(calls, false, EOPNOTSUPP);
                            calls.onFlock = [](int fd, int operation) {
                              if (fileNameOf(fd) == "jact.txt") return failWith(ENOLCK);
                              return realSystemCalls().flock(fd, operation);
                            };
                          },
                          "Erreur E/S 37", std::nullopt},
        SystemFailureCase{"NoHardLinksNorAtomicRenamesNorRecord", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            testing::withoutHardLinks(calls, false);
                            // Writing a new file in place needs a record first, as an existing
                            // file does. When the record cannot be synced, the save fails and
                            // leaves no jact.txt.
                            calls.onFsync = failingRecordSyncs(EIO);
                          },
                          "Erreur E/S 5", std::nullopt},
        SystemFailureCase{"LinkFails", std::nullopt,
                          [](ScriptedSystemCalls& calls) {
                            // EMLINK does not mean that hard links are missing, so there is no
                            // fallback: the save fails with 31 and cleans up.
                            calls.onLink = [](const char*, const char*) { return failWith(EMLINK); };
                          },
                          "Erreur E/S 31", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat
