// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls through which the program reads the phrase file and writes the save file, gathered
// behind one object so that tests can make any one of them fail. The program uses realSystemCalls().
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace jactomat {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  virtual int open(const char* path, int flags, mode_t mode);
  virtual int close(int fd);
  virtual ssize_t read(int fd, void* buffer, std::size_t size);
  virtual ssize_t write(int fd, const void* buffer, std::size_t size);
  virtual ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset);
  virtual ssize_t pwrite(int fd, const void* buffer, std::size_t size, off_t offset);
  virtual int stat(const char* path, struct stat* status);
  virtual int fstat(int fd, struct stat* status);
  virtual DIR* opendir(const char* path);  // a folder's listing, to be closed with closedir()
  virtual int fcntl(int fd, int command, int argument);
  virtual int flock(int fd, int operation);
  // fcntl's record locks: F_OFD_SETLK and the like, on `range`.
  virtual int lockRange(int fd, int command, struct flock* range);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int link(const char* existing, const char* newName);
  // Renames `existing` to `newName`, failing with EEXIST when that name is taken (RENAME_NOREPLACE).
  virtual int renameNoReplace(const char* existing, const char* newName);
  virtual int unlink(const char* path);
};

// The system's own calls.
SystemCalls& realSystemCalls();

}  // namespace jactomat
