// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// System calls that a test scripts: each hook, when set, answers in place of the system (and may call the
// system itself through realSystemCalls()). Lets a test make any one call fail, or stop at it, and run on
// a clock of its own.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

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
  std::function<int(const char* path, struct stat* status)> onLstat;
  std::function<int(int fd, struct stat* status)> onFstat;
  std::function<int(int fd, int operation)> onFlock;
  std::function<int(int fd, int command, struct flock* range)> onLockRange;
  std::function<int(int fd)> onFsync;
  std::function<int(int fd, off_t length)> onFtruncate;
  std::function<int(const char* existing, const char* newName)> onLink;
  std::function<int(const char* existing, const char* newName)> onRename;
  std::function<int(const char* existing, const char* newName)> onRenameNoReplace;
  std::function<int(const char* path)> onUnlink;
  std::function<int(const char* path, mode_t mode)> onMkdir;
  std::function<DIR*(const char* path)> onOpendir;
  std::function<uid_t()> onGeteuid;
  std::function<std::vector<gid_t>(uid_t user)> onGroupsOf;

  // Asked before every call that can fail, with the call's name: an error number makes the call fail
  // with it, 0 lets it go on (to its hook, or the system).
  std::function<int(std::string_view call)> onEveryCall;

  // From now on, time is the test's: it starts at an arbitrary point and moves only when the program
  // waits, by as long as it waits, at once.
  void useOwnClock() { ownClock_ = true; }
  // How long the program waited on the test's clock.
  Clock::duration waited() const { return waited_; }

  int open(const char* path, int flags, mode_t mode) override {
    if (const int e = before("open")) return failWith(e);
    return onOpen ? onOpen(path, flags, mode) : SystemCalls::open(path, flags, mode);
  }
  int close(int fd) override { return SystemCalls::close(fd); }
  ssize_t read(int fd, void* buffer, std::size_t size) override {
    if (const int e = before("read")) return failWith(e);
    return onRead ? onRead(fd, buffer, size) : SystemCalls::read(fd, buffer, size);
  }
  ssize_t write(int fd, const void* buffer, std::size_t size) override {
    if (const int e = before("write")) return failWith(e);
    return onWrite ? onWrite(fd, buffer, size) : SystemCalls::write(fd, buffer, size);
  }
  ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override {
    if (const int e = before("pread")) return failWith(e);
    return onPread ? onPread(fd, buffer, size, offset) : SystemCalls::pread(fd, buffer, size, offset);
  }
  ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset) override {
    if (const int e = before("pwrite")) return failWith(e);
    return onPwrite ? onPwrite(fd, buffer, size, offset) : SystemCalls::pwrite(fd, buffer, size, offset);
  }
  int stat(const char* path, struct stat* status) override {
    if (const int e = before("stat")) return failWith(e);
    return onStat ? onStat(path, status) : SystemCalls::stat(path, status);
  }
  int lstat(const char* path, struct stat* status) override {
    if (const int e = before("lstat")) return failWith(e);
    return onLstat ? onLstat(path, status) : SystemCalls::lstat(path, status);
  }
  int fstat(int fd, struct stat* status) override {
    if (const int e = before("fstat")) return failWith(e);
    return onFstat ? onFstat(fd, status) : SystemCalls::fstat(fd, status);
  }
  int fcntl(int fd, int command, int argument) override {
    if (const int e = before("fcntl")) return failWith(e);
    return SystemCalls::fcntl(fd, command, argument);
  }
  int flock(int fd, int operation) override {
    if (const int e = before("flock")) return failWith(e);
    return onFlock ? onFlock(fd, operation) : SystemCalls::flock(fd, operation);
  }
  int lockRange(int fd, int command, struct flock* range) override {
    if (const int e = before("lockRange")) return failWith(e);
    return onLockRange ? onLockRange(fd, command, range) : SystemCalls::lockRange(fd, command, range);
  }
  int fsync(int fd) override {
    if (const int e = before("fsync")) return failWith(e);
    return onFsync ? onFsync(fd) : SystemCalls::fsync(fd);
  }
  int ftruncate(int fd, off_t length) override {
    if (const int e = before("ftruncate")) return failWith(e);
    return onFtruncate ? onFtruncate(fd, length) : SystemCalls::ftruncate(fd, length);
  }
  int link(const char* existing, const char* newName) override {
    if (const int e = before("link")) return failWith(e);
    return onLink ? onLink(existing, newName) : SystemCalls::link(existing, newName);
  }
  int rename(const char* existing, const char* newName) override {
    if (const int e = before("rename")) return failWith(e);
    return onRename ? onRename(existing, newName) : SystemCalls::rename(existing, newName);
  }
  int renameNoReplace(const char* existing, const char* newName) override {
    if (const int e = before("renameNoReplace")) return failWith(e);
    return onRenameNoReplace ? onRenameNoReplace(existing, newName) : SystemCalls::renameNoReplace(existing, newName);
  }
  int unlink(const char* path) override {
    if (const int e = before("unlink")) return failWith(e);
    return onUnlink ? onUnlink(path) : SystemCalls::unlink(path);
  }
  int mkdir(const char* path, mode_t mode) override {
    if (const int e = before("mkdir")) return failWith(e);
    return onMkdir ? onMkdir(path, mode) : SystemCalls::mkdir(path, mode);
  }
  int realPath(const char* path, std::string& resolved) override {
    if (const int e = before("realPath")) return failWith(e);
    return SystemCalls::realPath(path, resolved);
  }
  DIR* opendir(const char* path) override {
    if (const int e = before("opendir")) {
      errno = e;
      return nullptr;
    }
    return onOpendir ? onOpendir(path) : SystemCalls::opendir(path);
  }
  dirent* readdir(DIR* folder) override {
    if (const int e = before("readdir")) {
      errno = e;
      return nullptr;
    }
    return SystemCalls::readdir(folder);
  }
  int closedir(DIR* folder) override { return SystemCalls::closedir(folder); }
  uid_t geteuid() override { return onGeteuid ? onGeteuid() : SystemCalls::geteuid(); }
  std::vector<gid_t> groupsOf(uid_t user) override {
    return onGroupsOf ? onGroupsOf(user) : SystemCalls::groupsOf(user);
  }
  Clock::time_point now() override { return ownClock_ ? Clock::time_point{} + waited_ : SystemCalls::now(); }
  void sleepFor(Clock::duration duration) override {
    if (!ownClock_) return SystemCalls::sleepFor(duration);
    waited_ += duration;
  }

 private:
  int before(std::string_view call) { return onEveryCall ? onEveryCall(call) : 0; }

  bool ownClock_ = false;
  Clock::duration waited_{};
};

// A file system without hard links (FAT, exFAT): link fails with `linkError`. When `atomicRenames` is
// false, renames that refuse to replace a file fail too (exFAT through FUSE).
inline void withoutHardLinks(ScriptedSystemCalls& calls, bool atomicRenames, int linkError = EPERM) {
  calls.onLink = [linkError](const char*, const char*) { return failWith(linkError); };
  if (!atomicRenames) calls.onRenameNoReplace = [](const char*, const char*) { return failWith(EINVAL); };
}

}  // namespace jactomat::testing
