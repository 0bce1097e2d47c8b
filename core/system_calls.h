// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the program asks of the system to read the phrase file and write the save file: file and
// folder calls, the clock and the waits, the user it runs as, the groups of a user and the environment, and
// random numbers. Gathered behind one object so that tests can make any one call fail, or fix the time. The
// program uses realSystemCalls().
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jactomat {

class SystemCalls {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~SystemCalls() = default;

  virtual int open(const char* path, int flags, mode_t mode);
  virtual int close(int fd);
  virtual ssize_t read(int fd, void* buffer, std::size_t size);
  virtual ssize_t write(int fd, const void* buffer, std::size_t size);
  virtual ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset);
  virtual ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset);
  virtual int stat(const char* path, struct stat* status);
  virtual int lstat(const char* path, struct stat* status);
  virtual int fstat(int fd, struct stat* status);
  virtual int fcntl(int fd, int command, int argument);
  virtual int flock(int fd, int operation);
  // fcntl's record locks: F_OFD_SETLK and the like, on `range`.
  virtual int lockRange(int fd, int command, struct flock* range);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int link(const char* existing, const char* newName);
  // Renames `existing` to `newName`, replacing what has that name (never following a link).
  virtual int rename(const char* existing, const char* newName);
  // The same, failing with EEXIST when that name is taken (RENAME_NOREPLACE).
  virtual int renameNoReplace(const char* existing, const char* newName);
  virtual int unlink(const char* path);
  virtual int mkdir(const char* path, mode_t mode);
  // The absolute path of `path` with every link followed: 0, or -1 with errno set.
  virtual int realPath(const char* path, std::string& resolved);

  // A folder's listing: opendir, then readdir until it gives nullptr, then closedir.
  virtual DIR* opendir(const char* path);
  virtual dirent* readdir(DIR* folder);
  virtual int closedir(DIR* folder);

  virtual uid_t geteuid();
  // The groups of `user` as the system's user database lists them, its own group first: empty when the
  // database has no such user.
  virtual std::vector<gid_t> groupsOf(uid_t user);
  // The value of the environment variable `name`, or nullptr when it is not set.
  virtual const char* getenv(const char* name);
  virtual Clock::time_point now();
  virtual void sleepFor(Clock::duration duration);
  virtual std::uint64_t randomNumber();
};

// The system's own calls.
SystemCalls& realSystemCalls();

// Calls `visit` with the name of every entry of `folder` but "." and "..", until it returns false. False
// when the folder cannot be listed.
bool forEachEntry(SystemCalls& system, const char* folder, const std::function<bool(std::string_view name)>& visit);

}  // namespace jactomat
