#include "save_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <thread>

#include "file_lookup.h"
#include "io_error.h"
#include "text_encoding.h"

namespace jactomat {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view kLineEnd = "\r\n";
// A save gives up when the file keeps vanishing or appearing under it this many times.
constexpr int kAttempts = 8;
constexpr std::chrono::milliseconds kLockPollInterval{10};

[[noreturn]] void fail(int systemError) { throw IoError::fromSystemError(systemError); }

class FileDescriptor {
 public:
  FileDescriptor(SystemCalls& system, int fd) : system_(system), fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) system_.close(fd_);
  }
  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }

 private:
  SystemCalls& system_;
  int fd_;
};

std::filesystem::path folderForSystem(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Opens an existing file for appending. A FIFO without a reader fails at once instead of blocking.
int openForAppend(SystemCalls& system, const std::filesystem::path& file) {
  const int fd = system.open(file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return fd;
  const int flags = system.fcntl(fd, F_GETFL, 0);
  if (flags >= 0) system.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

void lockWithin(SystemCalls& system, int fd, std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    if (system.flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) fail(errno);
    const auto now = SteadyClock::now();
    if (now >= deadline) throw IoError(kSharingViolationCode);
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(kLockPollInterval, deadline - now));
  }
}

// Takes the lock of a file that no other save can be holding for long: 0, or the system's error number.
int lockNew(SystemCalls& system, int fd) {
  while (system.flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool isSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `file` still names the open file `fd`: another save may have removed it or a user may have
// replaced it while this one waited for the lock.
bool stillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file) {
  struct stat opened {};
  struct stat named {};
  return system.fstat(fd, &opened) == 0 && system.stat(file.c_str(), &named) == 0 && isSameFile(opened, named);
}

// 0 on success, otherwise the system's error number.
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

int writeAndSync(SystemCalls& system, int fd, std::string_view data) {
  const int error = writeAll(system, fd, data);
  return error != 0 ? error : syncFile(system, fd);
}

// Makes a new entry of the folder last: 0, or the system's error number. A folder that cannot be
// opened, or a file system that does not sync folders, leaves it to the system.
int syncFolder(SystemCalls& system, const std::filesystem::path& folder) {
  FileDescriptor dir(system, system.open(folderForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.valid()) return 0;
  const int error = syncFile(system, dir.get());
  return (error == EINVAL || error == EROFS) ? 0 : error;
}

// Removes `file` if it still names the open file `fd`; nothing else is ever removed.
void removeIfStillNamedBy(SystemCalls& system, int fd, const std::filesystem::path& file) {
  if (stillNamedBy(system, fd, file)) system.unlink(file.c_str());
}

// Appends `data` to the open, locked file `fd`. On failure a regular file is cut back to the length it
// had; a device or a pipe cannot take anything back and is never truncated.
void appendLocked(SystemCalls& system, int fd, std::string_view data) {
  struct stat before {};
  if (system.fstat(fd, &before) != 0) fail(errno);
  const bool regular = S_ISREG(before.st_mode);
  int error = writeAll(system, fd, data);
  if (error == 0 && regular) error = syncFile(system, fd);
  if (error == 0) return;
  if (regular) {
    // Should this fail too, the error that stopped the save is still the one to report.
    while (system.ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
    }
    syncFile(system, fd);
  }
  fail(error);
}

std::filesystem::path temporaryName(const std::filesystem::path& folder) {
  std::random_device random;
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
  return folder / ("." + std::string(kSaveFileName) + "." + suffix);
}

// A new file made in place, for file systems without hard links: another save may see it empty for an
// instant, before its banner is written.
bool createInPlace(SystemCalls& system, const std::filesystem::path& folder, const std::filesystem::path& file,
                   std::string_view data) {
  FileDescriptor fd(system,
                    system.open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    if (errno == EEXIST) return false;
    fail(errno);
  }
  int error = lockNew(system, fd.get());
  if (error == 0) error = writeAndSync(system, fd.get(), data);
  if (error == 0) error = syncFolder(system, folder);
  if (error != 0) {
    removeIfStillNamedBy(system, fd.get(), file);
    fail(error);
  }
  return true;
}

// Creates `file` holding `data`, unless a file of that name appears first: false then, and nothing is
// written. The content is written and synced under a hidden name, then linked to `file` in one step that
// fails when the name is taken, so no other save ever sees the new file incomplete.
bool createWith(SystemCalls& system, const std::filesystem::path& folder, const std::filesystem::path& file,
                std::string_view data) {
  std::filesystem::path temporary;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kAttempts; ++tries) {
    temporary = temporaryName(folder);
    fd = system.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) fail(errno);
  }
  if (fd < 0) fail(EEXIST);
  FileDescriptor guard(system, fd);

  // Held from before the file has its name, so a save that opens it at once waits for this one.
  int error = lockNew(system, fd);
  if (error == 0) error = writeAndSync(system, fd, data);
  if (error != 0) {
    system.unlink(temporary.c_str());
    fail(error);
  }
  if (system.link(temporary.c_str(), file.c_str()) != 0) {
    error = errno;
    system.unlink(temporary.c_str());
    if (error == EEXIST) return false;
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) return createInPlace(system, folder, file, data);
    fail(error);
  }
  system.unlink(temporary.c_str());
  if (error = syncFolder(system, folder); error != 0) {
    removeIfStillNamedBy(system, fd, file);
    fail(error);
  }
  return true;
}

std::string joinRows(std::span<const std::string> rows) {
  std::size_t size = 0;
  for (const auto& row : rows) size += row.size() + kLineEnd.size();
  std::string out;
  out.reserve(size);
  for (const auto& row : rows) {
    out += row;
    out += kLineEnd;
  }
  return out;
}

}  // namespace

void appendToSaveFile(const std::filesystem::path& folder, std::span<const std::string> rows,
                      std::string_view banner, const SaveOptions& options) {
  SystemCalls& system = *options.system;
  const std::string text = joinRows(rows);
  int lastError = ENOENT;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::filesystem::path file = findIgnoringCase(folder, kSaveFileName);
    FileDescriptor fd(system, openForAppend(system, file));
    if (fd.valid()) {
      if (text.empty()) return;
      lockWithin(system, fd.get(), options.lockTimeout);
      if (!stillNamedBy(system, fd.get(), file)) continue;
      appendLocked(system, fd.get(), text);
      return;
    }
    lastError = errno;
    // Anything but a missing file (a folder in the way included) stops the save. A name that does not
    // lead to a file (a dangling link) cannot be created either: it ends as a missing file.
    if (lastError != ENOENT) fail(lastError);
    std::string whole(banner);
    whole += text;
    if (createWith(system, folder, folder / kSaveFileName, whole)) return;
  }
  fail(lastError);
}

std::vector<std::string> rowsToWindows1252(std::span<const std::string> utf8Rows) {
  std::vector<std::string> out;
  out.reserve(utf8Rows.size());
  for (const auto& row : utf8Rows) out.push_back(utf8ToWindows1252(row));
  return out;
}

}  // namespace jactomat
