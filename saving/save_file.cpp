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

std::filesystem::path folderForSystem(const std::filesystem::path& folder) {
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// One save's way to the file: the system calls, retried when a signal interrupts them, and the open file.
class Saver {
 public:
  Saver(SystemCalls& system, std::chrono::milliseconds lockTimeout) : system_(system), lockTimeout_(lockTimeout) {}

  // Closes a file descriptor when it goes.
  class Descriptor {
   public:
    Descriptor(SystemCalls& system, int fd) : system_(system), fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
      if (fd_ >= 0) system_.close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }

   private:
    SystemCalls& system_;
    int fd_;
  };

  // Opens an existing file for appending. A FIFO without a reader fails at once instead of blocking.
  int openForAppend(const std::filesystem::path& file) {
    const int fd = system_.open(file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return fd;
    const int flags = system_.fcntl(fd, F_GETFL, 0);
    if (flags >= 0) system_.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }

  // Takes the file's lock, waiting at most the lock timeout for another save to finish.
  void lockWithin(int fd) {
    const auto deadline = SteadyClock::now() + lockTimeout_;
    for (;;) {
      if (system_.flock(fd, LOCK_EX | LOCK_NB) == 0) return;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) fail(errno);
      const auto now = SteadyClock::now();
      if (now >= deadline) throw IoError(kSharingViolationCode);
      std::this_thread::sleep_for(std::min<SteadyClock::duration>(kLockPollInterval, deadline - now));
    }
  }

  // Takes the lock of a file no other save can be holding yet: 0, or the system's error number.
  int lockNew(int fd) {
    while (system_.flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }

  // Whether `file` still names the open file `fd`: another save may have removed it or a user may have
  // replaced it while this one waited for the lock.
  bool stillNamedBy(int fd, const std::filesystem::path& file) {
    struct stat opened {};
    struct stat named {};
    return system_.fstat(fd, &opened) == 0 && system_.stat(file.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
  }

  // 0 on success, otherwise the system's error number.
  int writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
      const ssize_t written = system_.write(fd, data.data(), data.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (written == 0) return EIO;
      data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
  }

  int syncFile(int fd) {
    while (system_.fsync(fd) != 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }

  int writeAndSync(int fd, std::string_view data) {
    const int error = writeAll(fd, data);
    return error != 0 ? error : syncFile(fd);
  }

  // Makes a new entry of the folder last: 0, or the system's error number. A folder that cannot be
  // opened, or a file system that does not sync folders, leaves it to the system.
  int syncFolder(const std::filesystem::path& folder) {
    Descriptor dir(system_, system_.open(folderForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!dir.valid()) return 0;
    const int error = syncFile(dir.get());
    return (error == EINVAL || error == EROFS) ? 0 : error;
  }

  // Removes `file` if it still names the open file `fd`; nothing else is ever removed.
  void removeIfStillNamedBy(int fd, const std::filesystem::path& file) {
    if (stillNamedBy(fd, file)) system_.unlink(file.c_str());
  }

  // Appends `data` to the open, locked file `fd`. On failure a regular file is cut back to the length it
  // had; a device or a pipe cannot take anything back and is never truncated.
  void appendLocked(int fd, std::string_view data) {
    struct stat before {};
    if (system_.fstat(fd, &before) != 0) fail(errno);
    const bool regular = S_ISREG(before.st_mode);
    int error = writeAll(fd, data);
    if (error == 0 && regular) error = syncFile(fd);
    if (error == 0) return;
    if (regular) {
      // Should this fail too, the error that stopped the save is still the one to report.
      while (system_.ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
      }
      syncFile(fd);
    }
    fail(error);
  }

  // A new file made in place, for file systems without hard links: another save may see it empty for an
  // instant, before its banner is written.
  bool createInPlace(const std::filesystem::path& folder, const std::filesystem::path& file, std::string_view data) {
    Descriptor fd(system_, system_.open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      if (errno == EEXIST) return false;
      fail(errno);
    }
    int error = lockNew(fd.get());
    if (error == 0) error = writeAndSync(fd.get(), data);
    if (error == 0) error = syncFolder(folder);
    if (error != 0) {
      removeIfStillNamedBy(fd.get(), file);
      fail(error);
    }
    return true;
  }

  // Creates `file` holding `data`, unless a file of that name appears first: false then, and nothing is
  // written. The content is written and synced under a hidden name, then linked to `file` in one step
  // that fails when the name is taken, so no other save ever sees the new file incomplete.
  bool createWith(const std::filesystem::path& folder, const std::filesystem::path& file, std::string_view data) {
    std::filesystem::path temporary;
    int newFd = -1;
    for (int tries = 0; newFd < 0 && tries < kAttempts; ++tries) {
      temporary = temporaryName(folder);
      newFd = system_.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
      if (newFd < 0 && errno != EEXIST) fail(errno);
    }
    if (newFd < 0) fail(EEXIST);
    Descriptor fd(system_, newFd);

    // Held from before the file has its name, so a save that opens it at once waits for this one.
    int error = lockNew(fd.get());
    if (error == 0) error = writeAndSync(fd.get(), data);
    if (error != 0) {
      system_.unlink(temporary.c_str());
      fail(error);
    }
    if (system_.link(temporary.c_str(), file.c_str()) != 0) {
      error = errno;
      system_.unlink(temporary.c_str());
      if (error == EEXIST) return false;
      if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) return createInPlace(folder, file, data);
      fail(error);
    }
    system_.unlink(temporary.c_str());
    if (error = syncFolder(folder); error != 0) {
      removeIfStillNamedBy(fd.get(), file);
      fail(error);
    }
    return true;
  }

 private:
  static std::filesystem::path temporaryName(const std::filesystem::path& folder) {
    std::random_device random;
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    return folder / ("." + std::string(kSaveFileName) + "." + suffix);
  }

  SystemCalls& system_;
  std::chrono::milliseconds lockTimeout_;
};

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
  Saver saver(*options.system, options.lockTimeout);
  const std::string text = joinRows(rows);
  int lastError = ENOENT;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::filesystem::path file = findIgnoringCase(folder, kSaveFileName);
    Saver::Descriptor fd(*options.system, saver.openForAppend(file));
    if (fd.valid()) {
      if (text.empty()) return;
      saver.lockWithin(fd.get());
      if (!saver.stillNamedBy(fd.get(), file)) continue;
      saver.appendLocked(fd.get(), text);
      return;
    }
    lastError = errno;
    // Anything but a missing file (a folder in the way included) stops the save. A name that does not
    // lead to a file (a dangling link) cannot be created either: it ends as a missing file.
    if (lastError != ENOENT) fail(lastError);
    std::string whole(banner);
    whole += text;
    if (saver.createWith(folder, folder / kSaveFileName, whole)) return;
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
