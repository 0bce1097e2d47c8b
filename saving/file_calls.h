// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls of a save as it uses them: a descriptor closed at the end of its scope, whole writes,
// syncs that retry when interrupted, and the locks a save takes, waited for until a deadline.
#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <utility>

#include "core/system_calls.h"

namespace jactomat::saving {

using Deadline = SystemCalls::Clock::time_point;

// Raises the IoError that stands for the system's error number.
[[noreturn]] void fail(int systemError);

class FileDescriptor {
 public:
  FileDescriptor(SystemCalls& system, int fd) : system_(system), fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(); }
  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Closes now, which releases every lock taken through it.
  void close();
  // Hands the descriptor over to the caller, who closes it.
  int release() { return std::exchange(fd_, -1); }

 private:
  SystemCalls& system_;
  int fd_;
};

// The folder as the system names it ("." for the current folder).
std::filesystem::path folderForSystem(const std::filesystem::path& folder);

bool isSameFile(const struct stat& a, const struct stat& b);

// Whether `file` still names the open file `fd` (it may have been removed or replaced meanwhile).
bool stillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file);

// Removes `file` if it still names the open file `fd`; nothing else is ever removed. 0 when the name is
// gone or names another file, otherwise the system's error number.
int removeIfStillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file);

// These return 0 on success, otherwise the system's error number.
int writeAll(SystemCalls& system, int fd, std::string_view data);
int syncFile(SystemCalls& system, int fd);
int truncateTo(SystemCalls& system, int fd, off_t length);
// Cuts the file back to `length` and makes the cut last.
int cutBack(SystemCalls& system, int fd, off_t length);
// Makes the folder's entries last. A folder that cannot be opened, or a file system that does not sync
// folders, leaves it to the system.
int syncFolder(SystemCalls& system, const std::filesystem::path& folder);

// Takes the save locks of the open file `fd`: an advisory flock and a record lock over the whole file
// (fcntl), so that programs using either kind see the save, and the save sees them. A lock that a program
// that may write the file may be holding is waited for until `deadline`, then the save fails with code
// 32. A lock held only by programs that may not write the file (lock_holders.h) is not waited for: the
// save goes on without it, as long as it holds the other one, or holds its folder's lock
// (`folderLocked`) while the file has no other name; other saves of the file then wait for the lock it
// holds.
void lockSaveFile(SystemCalls& system, int fd, Deadline deadline, bool folderLocked);

// Tries the flock of a file, without waiting: 0, or the system's error number (EWOULDBLOCK when another
// holds it).
int tryFlock(SystemCalls& system, int fd);

// The lock of the folder that holds the save file, the first lock a save takes (save_journal.h, rule 1),
// waited for until `deadline`. Where the folder cannot be opened or locked (no right to read it, a network
// file system), or only programs that may write neither the folder nor the save file `file` (when there
// is one) hold its lock, the save goes on without it.
class FolderLock {
 public:
  FolderLock(SystemCalls& system, const std::filesystem::path& folder, Deadline deadline,
             const struct stat* file = nullptr);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_.valid(); }

 private:
  FileDescriptor fd_;
};

// Waits a moment before another try, failing with code 32 once `deadline` has passed.
void pauseBeforeRetry(SystemCalls& system, Deadline deadline);

}  // namespace jactomat::saving
