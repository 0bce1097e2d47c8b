// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// System calls that a test scripts: each hook, when set, answers in place of the system (and may call the
// system itself through realSystemCalls()). Lets a test make any one call fail, or stop at it.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "core/system_calls.h"

namespace jactomat::testing {

// What a hook returns to fail with the system's error `error`.
inline int failWith(int error) {
  errno = error;
  return -1;
}

// The name (last part of the path) of the file that `fd` has open, so that a hook can tell one file of a
// save from another.
inline std::string fileNameOf(int fd) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(target, static_cast<std::size_t>(n))).filename().string();
}

class ScriptedSystemCalls : public SystemCalls {
 public:
  std::function<int(const char* path, int flags, mode_t mode)> onOpen;
  std::function<ssize_t(int fd, void* buffer, std::size_t size)> onRead;
  std::function<ssize_t(int fd, const void* buffer, std::size_t size)> onWrite;
  std::function<ssize_t(int fd, void* buffer, std::size_t size, off_t offset)> onPread;
  std::function<ssize_t(int fd, const void* buffer, std::size_t size, off_t offset)> onPwrite;
  std::function<int(const char* path, struct stat* status)> onStat;
  std::function<int(int fd, struct stat* status)> onFstat;
  std::function<DIR*(const char* path)> onOpendir;
  std::function<int(int fd, int operation)> onFlock;
  std::function<int(int fd, int command, struct flock* range)> onLockRange;
  std::function<int(int fd)> onFsync;
  std::function<int(int fd, off_t length)> onFtruncate;
  std::function<int(const char* existing, const char* newName)> onLink;
  std::function<int(const char* existing, const char* newName)> onRenameNoReplace;
  std::function<int(const char* path)> onUnlink;

  int open(const char* path, int flags, mode_t mode) override {
    return onOpen ? onOpen(path, flags, mode) : SystemCalls::open(path, flags, mode);
  }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    return onRead ? onRead(fd, buffer, size) : SystemCalls::read(fd, buffer, size);
  }
  ssize_t write(int fd, const void* buffer, std::size_t size) override {
    return onWrite ? onWrite(fd, buffer, size) : SystemCalls::write(fd, buffer, size);
  }
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override {
    return onPread ? onPread(fd, buffer, size, offset) : SystemCalls::pread(fd, buffer, size, offset);
  }
  ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) override {
    return onPwrite ? onPwrite(fd, buffer, size, offset) : SystemCalls::pwrite(fd, buffer, size, offset);
  }
  int stat(const char* path, struct stat* status) override {
    return onStat ? onStat(path, status) : SystemCalls::stat(path, status);
  }
  int fstat(int fd, struct stat* status) override { return onFstat ? onFstat(fd, status) : SystemCalls::fstat(fd, status); }
  DIR* opendir(const char* path) override { return onOpendir ? onOpendir(path) : SystemCalls::opendir(path); }
  int flock(int fd, int operation) override { return onFlock ? onFlock(fd, operation) : SystemCalls::flock(fd, operation); }
  int lockRange(int fd, int command, struct flock* range) override {
    return onLockRange ? onLockRange(fd, command, range) : SystemCalls::lockRange(fd, command, range);
  }
  int fsync(int fd) override { return onFsync ? onFsync(fd) : SystemCalls::fsync(fd); }
  int ftruncate(int fd, off_t length) override {
    return onFtruncate ? onFtruncate(fd, length) : SystemCalls::ftruncate(fd, length);
  }
  int link(const char* existing, const char* newName) override {
    return onLink ? onLink(existing, newName) : SystemCalls::link(existing, newName);
  }
  int renameNoReplace(const char* existing, const char* newName) override {
    return onRenameNoReplace ? onRenameNoReplace(existing, newName) : SystemCalls::renameNoReplace(existing, newName);
  }
  int unlink(const char* path) override { return onUnlink ? onUnlink(path) : SystemCalls::unlink(path); }
};

// A file system without hard links (FAT, exFAT): link fails with `linkError`. When `atomicRenames` is
// false, renames that refuse to replace a file fail too (exFAT through FUSE).
inline void withoutHardLinks(ScriptedSystemCalls& calls, bool atomicRenames, int linkError = EPERM) {
  calls.onLink = [linkError](const char*, const char*) { return failWith(linkError); };
  if (!atomicRenames) calls.onRenameNoReplace = [](const char*, const char*) { return failWith(EINVAL); };
}

}  // namespace jactomat::testing
