// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls of a save as it uses them: a descriptor closed at the end of its scope, whole writes,
// syncs that retry when interrupted, and the locks a save takes, waited for until a deadline.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <utility>

#include "core/system_calls.h"

namespace jactomat::saving {

using SteadyClock = std::chrono::steady_clock;
using Deadline = SteadyClock::time_point;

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

// Removes `file` if it still names the open file `fd`; nothing else is ever removed.
void removeIfStillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file);

// These return 0 on success, otherwise the system's error number.
int writeAll(SystemCalls& system, int fd, std::string_view data);
int writeAllAt(SystemCalls& system, int fd, std::string_view data, off_t offset);
int syncFile(SystemCalls& system, int fd);
int truncateTo(SystemCalls& system, int fd, off_t length);
// Makes the folder's entries last. A folder that cannot be opened, or a file system that does not sync
// folders, leaves it to the system.
int syncFolder(SystemCalls& system, const std::filesystem::path& folder);

// Takes the save lock of the open file `fd` without waiting: both an advisory flock and a record lock
// over the whole file (fcntl), so that programs using either kind see the save, and the save sees them.
// False when another program holds either; raises IoError when the system refuses the lock.
bool tryLockSaveFile(SystemCalls& system, int fd);

// Takes the save lock, waiting for another program until `deadline`; then fails with code 32.
void lockSaveFile(SystemCalls& system, int fd, Deadline deadline);

// Takes the flock of a file only this save can have opened so far: 0, or the system's error number.
int lockNew(SystemCalls& system, int fd);

// Waits a moment before another try, failing with code 32 once `deadline` has passed.
void pauseBeforeRetry(Deadline deadline);

}  // namespace jactomat::saving
