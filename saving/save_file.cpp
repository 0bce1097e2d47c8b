// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "file_calls.h"
#include "core/file_lookup.h"
#include "io_error.h"
#include "new_save_file.h"
#include "save_journal.h"
#include "core/text_encoding.h"

namespace jactomat {
namespace {

using namespace saving;

constexpr std::string_view kLineEnd = "\r\n";
// A save gives up when the file keeps vanishing or appearing under it this many times.
constexpr int kAttempts = 8;
// What a save reports for a name that leads to something it may not write to: a FIFO, a device, a socket.
constexpr int kNotAFileCode = 5;

// The save file of `folder`: "jact.txt", or when nothing has that exact name, the first entry whose name
// matches it without regard to letter case and that is not a folder (a folder named "JACT.TXT" is
// skipped; one named exactly "jact.txt" stays in the way and the save reports it).
std::filesystem::path findSaveFile(SystemCalls& system, const std::filesystem::path& folder) {
  return findIgnoringCase(folder, kSaveFileName, [&system](const std::filesystem::path& candidate) {
    struct stat status {};
    return system.stat(candidate.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
  });
}

// Opens the existing save file for appending: -1 with errno set when there is none or it cannot be
// opened. Anything but a regular file (or a link to one) is refused before it is opened, and once more
// after, should it have been swapped meanwhile, so a FIFO or a device never blocks a save nor takes a text.
int openExisting(SystemCalls& system, const std::filesystem::path& file) {
  struct stat status {};
  if (system.stat(file.c_str(), &status) != 0) return -1;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  if (!S_ISREG(status.st_mode)) throw IoError(kNotAFileCode);
  const int fd = system.open(file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  FileDescriptor guard(system, fd);
  if (system.fstat(fd, &status) != 0) fail(errno);
  if (!S_ISREG(status.st_mode)) throw IoError(kNotAFileCode);
  const int flags = system.fcntl(fd, F_GETFL, 0);
  if (flags >= 0) system.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return guard.release();
}

// Reads `length` bytes of `file` from `offset` through a descriptor of its own (the save's is for
// writing only), checking that it is the same file as `opened`.
ReadFileBytes fileReader(SystemCalls& system, const std::filesystem::path& file, const struct stat& opened) {
  return [&system, file, opened](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
    FileDescriptor fd(system, system.open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat status {};
    if (!fd.valid() || system.fstat(fd.get(), &status) != 0 || !isSameFile(status, opened)) return std::nullopt;
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = system.pread(fd.get(), bytes.data() + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      if (n == 0) return std::nullopt;
      done += static_cast<std::size_t>(n);
    }
    return bytes;
  };
}

enum class Mended { Nothing, FileRemoved };

// Mends the open, locked save file `fd` as the journal's record says, if it holds one. Raises IoError
// when it cannot.
Mended mendFromJournal(SystemCalls& system, SaveJournal& journal, const std::filesystem::path& file, int fd) {
  const auto entry = journal.read();
  if (!entry) return Mended::Nothing;
  struct stat status {};
  if (system.fstat(fd, &status) != 0) fail(errno);
  switch (decideMend(*entry, status, fileReader(system, file, status))) {
    case Mend::Keep:
      return Mended::Nothing;
    case Mend::CutBack: {
      int error = truncateTo(system, fd, static_cast<off_t>(entry->formerLength));
      if (error == 0) error = syncFile(system, fd);
      if (error != 0) fail(error);
      return Mended::Nothing;
    }
    case Mend::RemoveFile:
      if (stillNamedBy(system, fd, file) && system.unlink(file.c_str()) != 0) fail(errno);
      if (const int error = syncFolder(system, file.parent_path()); error != 0) fail(error);
      return Mended::FileRemoved;
  }
  return Mended::Nothing;
}

// Appends `text` to the open, locked file `fd`, recorded in the journal when there is one. On failure
// the file is cut back to the length it had.
void appendRecorded(SystemCalls& system, SaveJournal* journal, int fd, std::string_view text) {
  struct stat before {};
  if (system.fstat(fd, &before) != 0) fail(errno);
  if (journal) {
    JournalEntry entry = journalEntryFor(JournalEntry::Kind::Append, text, static_cast<std::uint64_t>(before.st_size));
    entry.knowsFile = true;
    entry.device = before.st_dev;
    entry.inode = before.st_ino;
    try {
      journal->write(entry);
    } catch (...) {
      journal->remove();
      throw;
    }
  }
  int error = writeAll(system, fd, text);
  if (error == 0) error = syncFile(system, fd);
  if (error != 0) {
    // Should the cut fail too, the error that stopped the save is still the one to report, and the
    // record stays for the next save to mend the file.
    if (truncateTo(system, fd, before.st_size) == 0 && syncFile(system, fd) == 0 && journal) journal->remove();
    fail(error);
  }
  if (journal) journal->remove();
}

enum class Appended { Done, JournalBusy, FileRemoved };

// The part of a save that runs under the save file's lock: mend what a save cut off left, then append.
Appended appendLocked(SystemCalls& system, const std::filesystem::path& folder, const std::filesystem::path& file,
                      int fd, std::string_view text) {
  SaveJournal journal(system, folder);
  const SaveJournal::Access access = journal.take();
  if (access == SaveJournal::Access::Busy) return Appended::JournalBusy;
  const bool recorded = access == SaveJournal::Access::Held;
  if (recorded) {
    Mended mended;
    try {
      mended = mendFromJournal(system, journal, file, fd);
    } catch (const IoError&) {
      // Reported once: should the cause last (an append-only file), the saves after this one go on.
      journal.remove();
      throw;
    }
    if (mended == Mended::FileRemoved) {
      journal.remove();
      return Appended::FileRemoved;
    }
  }
  if (text.empty()) {
    if (recorded) journal.remove();
    return Appended::Done;
  }
  appendRecorded(system, recorded ? &journal : nullptr, fd, text);
  return Appended::Done;
}

// A record found once the save has made the file is about a file that no longer has the name (removed
// or renamed after a crash): it goes, unless a save is at work on it.
void dropStaleJournal(SystemCalls& system, const std::filesystem::path& folder) {
  if (!journalExists(system, folder)) return;
  SaveJournal journal(system, folder);
  try {
    if (journal.take() == SaveJournal::Access::Held) journal.remove();
  } catch (const IoError&) {
    // The text is saved; the record is dropped at the next save.
  }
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
  const Deadline deadline = SteadyClock::now() + options.lockTimeout;
  const std::string text = joinRows(rows);
  removeLeftovers(system, folder, false);
  int lastError = ENOENT;
  for (int attempt = 0; attempt < kAttempts;) {
    const std::filesystem::path file = findSaveFile(system, folder);
    FileDescriptor fd(system, openExisting(system, file));
    if (fd.valid()) {
      if (text.empty() && !journalExists(system, folder)) return;
      lockSaveFile(system, fd.get(), deadline);
      if (!stillNamedBy(system, fd.get(), file)) {
        ++attempt;
        continue;
      }
      switch (appendLocked(system, folder, file, fd.get(), text)) {
        case Appended::Done:
          return;
        case Appended::JournalBusy:
          // Another save is at work on the journal (one making the file in place): it is let go on.
          fd.close();
          pauseBeforeRetry(deadline);
          continue;
        case Appended::FileRemoved:
          ++attempt;
          continue;
      }
    }
    lastError = errno;
    // Anything but a missing file (a folder in the way included) stops the save. A name that does not
    // lead to a file (a dangling link) cannot be created either: it ends as a missing file.
    if (lastError != ENOENT) fail(lastError);
    removeLeftovers(system, folder, true);
    std::string whole(banner);
    whole += text;
    if (createSaveFile(system, folder, folder / kSaveFileName, whole, deadline)) {
      dropStaleJournal(system, folder);
      return;
    }
    ++attempt;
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
