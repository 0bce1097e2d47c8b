// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_calls.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "io_error.h"
#include "lock_holders.h"

namespace jactomat::saving {
namespace {

constexpr std::chrono::milliseconds kPollInterval{10};

// The record lock that the save takes over the whole file, or releases.
int lockWholeFile(SystemCalls& system, int fd, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;
  // Locks of the open file itself (not of the process), so that they never vanish when another
  // descriptor of the same file is closed, and exclude each other between threads too.
  return system.lockRange(fd, F_OFD_SETLK, &range);
}

// Takes the flock without waiting: false when another program holds it.
bool takeFlock(SystemCalls& system, int fd) {
  const int error = tryFlock(system, fd);
  if (error == EWOULDBLOCK) return false;
  if (error != 0) fail(error);
  return true;
}

// Takes the record lock without waiting: false when another program holds one over part of the file.
bool takeRecordLock(SystemCalls& system, int fd) {
  for (;;) {
    if (lockWholeFile(system, fd, F_WRLCK) == 0) return true;
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EACCES) return false;
    fail(error);
  }
}

// Whether every lock of `family` on the open file `fd` is held by programs that may not write it.
bool onlyNonWritersHold(SystemCalls& system, int fd, LockFamily family) {
  struct stat file {};
  return system.fstat(fd, &file) == 0 && heldOnlyByNonWriters(system, family, file, std::span(&file, 1));
}

bool hasOneName(SystemCalls& system, int fd) {
  struct stat file {};
  return system.fstat(fd, &file) == 0 && file.st_nlink == 1;
}

}  // namespace

void fail(int systemError) { throw IoError::fromSystemError(systemError); }

void FileDescriptor::close() {
  if (fd_ >= 0) system_.close(fd_);
  fd_ = -1;
}

std::filesystem::path folderForSystem(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path(".") : folder;
}

bool isSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool stillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file) {
  struct stat opened {};
  struct stat named {};
  return system.fstat(fd, &opened) == 0 && system.stat(file.c_str(), &named) == 0 && isSameFile(opened, named);
}

int removeIfStillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file) {
  struct stat opened {};
  struct stat named {};
  if (system.fstat(fd, &opened) != 0) return errno;
  if (system.stat(file.c_str(), &named) != 0) return errno == ENOENT ? 0 : errno;
  if (!isSameFile(opened, named)) return 0;
  return system.unlink(file.c_str()) == 0 ? 0 : errno;
}

int writeAll(SystemCalls& system, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = system.write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int syncFile(SystemCalls& system, int fd) {
  while (system.fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int truncateTo(SystemCalls& system, int fd, off_t length) {
  while (system.ftruncate(fd, length) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int cutBack(SystemCalls& system, int fd, off_t length) {
  const int error = truncateTo(system, fd, length);
  return error != 0 ? error : syncFile(system, fd);
}

int syncFolder(SystemCalls& system, const std::filesystem::path& folder) {
  FileDescriptor dir(system, system.open(folderForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.valid()) return 0;
  const int error = syncFile(system, dir.get());
  return (error == EINVAL || error == EROFS) ? 0 : error;
}

void lockSaveFile(SystemCalls& system, int fd, Deadline deadline, bool folderLocked) {
  for (;; pauseBeforeRetry(system, deadline)) {
    const bool flocked = takeFlock(system, fd);
    // A writer's flock: the record lock is not even tried, so that two saves never each hold one kind.
    if (!flocked && !onlyNonWritersHold(system, fd, LockFamily::Flock)) continue;
    bool recordLocked = false;
    try {
      recordLocked = takeRecordLock(system, fd);
    } catch (...) {
      if (flocked) system.flock(fd, LOCK_UN);
      throw;
    }
    // Other saves of the file wait for the lock of either kind that this one holds, or for its folder's
    // lock when every way to the file goes through that folder.
    if (recordLocked) return;
    if ((flocked || (folderLocked && hasOneName(system, fd))) && onlyNonWritersHold(system, fd, LockFamily::Record)) {
      return;
    }
    // Never holds one while waiting for the other, so that a program taking them the other way round is
    // never kept waiting by the save either.
    if (flocked) system.flock(fd, LOCK_UN);
  }
}

int tryFlock(SystemCalls& system, int fd) {
  while (system.flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

FolderLock::FolderLock(SystemCalls& system, const std::filesystem::path& folder, Deadline deadline,
                       const struct stat* file)
    : fd_(system, system.open(folderForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)) {
  if (!fd_.valid()) return;
  // The folder, and the save file when there is one: a program that may write either may be a save.
  struct stat files[2] {};
  if (file != nullptr) files[1] = *file;
  const std::span<const struct stat> asked(files, file != nullptr ? 2 : 1);
  int error;
  while ((error = tryFlock(system, fd_.get())) == EWOULDBLOCK) {
    if (system.fstat(fd_.get(), &files[0]) == 0 && heldOnlyByNonWriters(system, LockFamily::Flock, files[0], asked)) {
      break;
    }
    pauseBeforeRetry(system, deadline);
  }
  if (error != 0) fd_.close();
}

void pauseBeforeRetry(SystemCalls& system, Deadline deadline) {
  const auto now = system.now();
  if (now >= deadline) throw IoError(kSharingViolationCode);
  system.sleepFor(std::min<SystemCalls::Clock::duration>(kPollInterval, deadline - now));
}

}  // namespace jactomat::saving
