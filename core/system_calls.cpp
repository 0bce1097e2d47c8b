// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_calls.h"

#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace jactomat {

int SystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int SystemCalls::close(int fd) { return ::close(fd); }
ssize_t SystemCalls::read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t SystemCalls::write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }
ssize_t SystemCalls::pread(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}
ssize_t SystemCalls::pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
  return ::pwrite(fd, buffer, size, offset);
}
int SystemCalls::stat(const char* path, struct stat* status) { return ::stat(path, status); }
int SystemCalls::fstat(int fd, struct stat* status) { return ::fstat(fd, status); }
DIR* SystemCalls::opendir(const char* path) { return ::opendir(path); }
int SystemCalls::fcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
int SystemCalls::lockRange(int fd, int command, struct flock* range) { return ::fcntl(fd, command, range); }
int SystemCalls::fsync(int fd) { return ::fsync(fd); }
int SystemCalls::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int SystemCalls::link(const char* existing, const char* newName) { return ::link(existing, newName); }
int SystemCalls::renameNoReplace(const char* existing, const char* newName) {
  return ::renameat2(AT_FDCWD, existing, AT_FDCWD, newName, RENAME_NOREPLACE);
}
int SystemCalls::unlink(const char* path) { return ::unlink(path); }

SystemCalls& realSystemCalls() {
  static SystemCalls calls;
  return calls;
}

}  // namespace jactomat
