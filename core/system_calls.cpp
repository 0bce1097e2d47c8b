// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_calls.h"

#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <thread>

namespace jactomat {

// Hands each request to the system call or library function behind it, so results and errno reach
// the caller as the system left them: an interrupted call is not retried, and a short read or
// write is not continued. Only a few methods do more: realPath copies out an allocated result,
// groupsOf enlarges its buffers until the answer fits, and randomNumber joins two draws. The class
// keeps no state of its own, so realSystemCalls() can share one instance. forEachEntry goes
// through the object it is given, so an override of the folder calls takes effect there too.
int SystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// The leading :: reaches the C library's function; without it the name would find this member,
// which would call itself without end.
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
int SystemCalls::lstat(const char* path, struct stat* status) { return ::lstat(path, status); }
int SystemCalls::fstat(int fd, struct stat* status) { return ::fstat(fd, status); }
int SystemCalls::fcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
// Separate from fcntl above because these commands take a pointer, which an int argument cannot
// carry.
int SystemCalls::lockRange(int fd, int command, struct flock* range) { return ::fcntl(fd, command, range); }
int SystemCalls::fsync(int fd) { return ::fsync(fd); }
int SystemCalls::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int SystemCalls::link(const char* existing, const char* newName) { return ::link(existing, newName); }
int SystemCalls::rename(const char* existing, const char* newName) { return ::rename(existing, newName); }
int SystemCalls::renameNoReplace(const char* existing, const char* newName) {
  // The check for a taken name and the rename are one step in the kernel, so no other process can
  // create the name in between. AT_FDCWD resolves relative paths from the current folder, as
  // rename does.
  return ::renameat2(AT_FDCWD, existing, AT_FDCWD, newName, RENAME_NOREPLACE);
}
int SystemCalls::unlink(const char* path) { return ::unlink(path); }
int SystemCalls::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

int SystemCalls::realPath(const char* path, std::string& resolved) {
  // Given nullptr, realpath allocates the result itself, whatever its length, and the caller must
  // free it. On failure `resolved` keeps its old value.
  char* found = ::realpath(path, nullptr);
  if (found == nullptr) return -1;
  resolved = found;
  std::free(found);
  return 0;
}

DIR* SystemCalls::opendir(const char* path) { return ::opendir(path); }
dirent* SystemCalls::readdir(DIR* folder) { return ::readdir(folder); }
int SystemCalls::closedir(DIR* folder) { return ::closedir(folder); }

uid_t SystemCalls::geteuid() { return ::geteuid(); }

std::vector<gid_t> SystemCalls::groupsOf(uid_t user) {
  std::vector<char> room(16384);
  passwd entry {};
  passwd* found = nullptr;
  // ERANGE means the strings of the entry did not fit. The room doubles from 16 KiB up to 1 MiB,
  // then the loop gives up. `found` points to `entry`, whose strings lie in `room`, so both must
  // outlive the use of pw_name below.
  while (::getpwuid_r(user, &entry, room.data(), room.size(), &found) == ERANGE && room.size() < (1u << 20)) {
    room.resize(room.size() * 2);
  }
  if (found == nullptr) return {};
  std::vector<gid_t> groups(64);
  int count = static_cast<int>(groups.size());
  while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    // On failure `count` holds the number of groups needed; taking at least double makes sure the
    // room grows on each round. With room for 64 and 100 groups, it becomes max(100, 128) = 128.
    groups.resize(std::max(static_cast<std::size_t>(count), groups.size() * 2));
    count = static_cast<int>(groups.size());
  }
  // On success `count` is the number of groups stored, so the unused tail goes.
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

const char* SystemCalls::getenv(const char* name) { return std::getenv(name); }

SystemCalls::Clock::time_point SystemCalls::now() { return Clock::now(); }
void SystemCalls::sleepFor(Clock::duration duration) { std::this_thread::sleep_for(duration); }

std::uint64_t SystemCalls::randomNumber() {
  std::random_device random;
  // Each draw gives 32 bits: widening the first before the shift keeps it as the upper half.
  return (std::uint64_t{random()} << 32) ^ random();
}

SystemCalls& realSystemCalls() {
  static SystemCalls calls;
  return calls;
}

bool forEachEntry(SystemCalls& system, const char* folder, const std::function<bool(std::string_view name)>& visit) {
  DIR* listing = system.opendir(folder);
  if (listing == nullptr) return false;
  while (const dirent* entry = system.readdir(listing)) {
    // The view points into the directory entry, which the next readdir or closedir may overwrite:
    // `visit` must copy a name it wants to keep.
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Leaves the loop rather than the function, so that the listing is still closed; stopping
    // early counts as success.
    if (!visit(name)) break;
  }
  system.closedir(listing);
  return true;
}

}  // namespace jactomat
