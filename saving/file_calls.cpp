// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_calls.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "io_error.h"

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

}  // namespace

void fail(int systemError) { throw IoError::fromSystemError(systemError); }

void FileDescriptor::close() {
  if (fd_ >= 0) system_.close(fd_);
  fd_ = -1;
}

std::filesystem::path folderForSystem(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path(".") : folder;
}

bool isSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool stillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file) {
  struct stat opened {};
  struct stat named {};
  return system.fstat(fd, &opened) == 0 && system.stat(file.c_str(), &named) == 0 && isSameFile(opened, named);
}

void removeIfStillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file) {
  if (stillNamedBy(system, fd, file)) system.unlink(file.c_str());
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

int writeAllAt(SystemCalls& system, int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t written = system.pwrite(fd, data.data(), data.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    data.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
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

int syncFolder(SystemCalls& system, const std::filesystem::path& folder) {
  FileDescriptor dir(system, system.open(folderForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.valid()) return 0;
  const int error = syncFile(system, dir.get());
  return (error == EINVAL || error == EROFS) ? 0 : error;
}

bool tryLockSaveFile(SystemCalls& system, int fd) {
  for (;;) {
    if (system.flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    fail(errno);
  }
  for (;;) {
    if (lockWholeFile(system, fd, F_WRLCK) == 0) return true;
    const int error = errno;
    if (error == EINTR) continue;
    system.flock(fd, LOCK_UN);
    if (error == EAGAIN || error == EACCES) return false;
    fail(error);
  }
}

void lockSaveFile(SystemCalls& system, int fd, Deadline deadline) {
  while (!tryLockSaveFile(system, fd)) pauseBeforeRetry(deadline);
}

int lockNew(SystemCalls& system, int fd) {
  while (system.flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

void pauseBeforeRetry(Deadline deadline) {
  const auto now = SteadyClock::now();
  if (now >= deadline) throw IoError(kSharingViolationCode);
  std::this_thread::sleep_for(std::min<SteadyClock::duration>(kPollInterval, deadline - now));
}

}  // namespace jactomat::saving
