// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "core/file_lookup.h"
#include "core/text_encoding.h"
#include "file_access.h"
#include "file_calls.h"
#include "io_error.h"
#include "new_save_file.h"
#include "save_journal.h"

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
  return findIgnoringCase(folder, kSaveFileName, system, [&system](const std::filesystem::path& candidate) {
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

// `path` with every link followed, or as it is when the system cannot tell.
std::filesystem::path resolvedPath(SystemCalls& system, const std::filesystem::path& path) {
  std::string resolved;
  return system.realPath(folderForSystem(path).c_str(), resolved) == 0 ? std::filesystem::path(resolved) : path;
}

// Reads the save file through a descriptor of its own (the save's is for writing only), opened at the
// first read and checked to be the same file as the save's. Bytes that this user may not read are none
// (save_journal.h, rule 7); a read that fails raises IoError (rule 9).
class SaveFileReader {
 public:
  SaveFileReader(SystemCalls& system, std::filesystem::path file, int saveFd)
      : system_(system), file_(std::move(file)), saveFd_(saveFd) {}

  std::optional<std::string> read(std::uint64_t offset, std::size_t length) {
    if (!fd_) open();
    if (!fd_->valid()) return std::nullopt;
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n =
          system_.pread(fd_->get(), bytes.data() + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
  }

  // The file's last bytes before `length`, for a record (save_journal.h, rule 4). Empty for a file this
  // user may not read: it cannot be mended then, and its record never matches.
  std::string lastBytes(std::uint64_t length) {
    const std::size_t last = lastBytesLength(length);
    return read(length - last, last).value_or(std::string());
  }

 private:
  void open() {
    FileDescriptor fd(system_, system_.open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    const int error = errno;
    struct stat read {};
    struct stat saved {};
    if (system_.fstat(saveFd_, &saved) != 0 || (fd.valid() && system_.fstat(fd.get(), &read) != 0)) fail(errno);
    // A file whose mode keeps this user from reading it has no bytes to read; any other refusal is a
    // read that fails.
    if (!fd.valid() && ((error != EACCES && error != EPERM) ||
                        mayRead(saved, system_.geteuid(), system_.groupsOf(system_.geteuid())))) {
      fail(error);
    }
    fd_.emplace(system_, fd.valid() && isSameFile(read, saved) ? fd.release() : -1);
  }

  SystemCalls& system_;
  std::filesystem::path file_;
  int saveFd_;
  std::optional<FileDescriptor> fd_;
};

// What a mend did, and what becomes of the records it found.
struct Mended {
  bool fileRemoved = false;
  bool onANewLine = false;                    // the file may end inside a row cut off (save_journal.h, rule 7)
  std::vector<const FoundRecord*> spent;      // removed once the save is done
  std::vector<const FoundRecord*> undecided;  // could not be told: spent once a text follows the file's end
};

// Mends the open, locked save file `fd` as the records found say. Raises IoError when it cannot, and the
// records stay for the next save (save_journal.h, rule 9).
Mended mend(SystemCalls& system, const std::vector<FoundRecord>& records, const std::filesystem::path& file, int fd,
            SaveFileReader& reader) {
  Mended mended;
  const auto read = [&reader](std::uint64_t offset, std::size_t length) { return reader.read(offset, length); };
  for (const FoundRecord& record : records) {
    struct stat status {};
    if (system.fstat(fd, &status) != 0) fail(errno);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // A record under another path's name that does not mend the file is about another file (rule 5).
    const bool ours = record.atThisFilesPlace;
    if (!record.readable) {
      mended.onANewLine = mended.onANewLine || (ours && mayEndWhereACrashCut(size));
      if (ours) mended.undecided.push_back(&record);
      continue;
    }
    if (!record.entry) {
      if (ours) mended.spent.push_back(&record);
      continue;
    }
    switch (decideMend(*record.entry, size, read)) {
      case Mend::Keep:
        if (ours) mended.spent.push_back(&record);
        break;
      case Mend::CannotTell:
        if (ours) {
          mended.onANewLine = true;
          mended.undecided.push_back(&record);
        }
        break;
      case Mend::CutBack:
        if (const int error = cutBack(system, fd, static_cast<off_t>(record.entry->formerLength)); error != 0) {
          fail(error);
        }
        mended.spent.push_back(&record);
        break;
      case Mend::RemoveFile: {
        int error = removeIfStillNamedBy(system, fd, file);
        if (error == 0) error = syncFolder(system, file.parent_path());
        if (error != 0) fail(error);
        // For a file made anew, whatever the records of its places said is over.
        mended = Mended{};
        mended.fileRemoved = true;
        for (const FoundRecord& other : records) {
          if (other.atThisFilesPlace || &other == &record) mended.spent.push_back(&other);
        }
        return mended;
      }
    }
  }
  return mended;
}

enum class Outcome { Done, FileRemoved };

// The part of a save that runs under its locks (save_journal.h, rule 1): mend what a save cut off left,
// then append `text` to the open file `fd`, which is `file` with every link followed.
Outcome appendLocked(SystemCalls& system, const RecordPlaces& places, const std::filesystem::path& file, int fd,
                     std::string_view text) {
  struct stat opened {};
  if (system.fstat(fd, &opened) != 0) fail(errno);
  const std::vector<FoundRecord> found = findRecords(system, places, opened);
  SaveFileReader reader(system, file, fd);
  const Mended mended = mend(system, found, file, fd, reader);
  if (mended.fileRemoved || text.empty()) {
    for (const FoundRecord* spent : mended.spent) removeRecord(system, *spent);
    return mended.fileRemoved ? Outcome::FileRemoved : Outcome::Done;
  }
  std::string data;
  if (mended.onANewLine) data = kLineEnd;
  data += text;
  struct stat before {};
  if (system.fstat(fd, &before) != 0) fail(errno);
  const auto length = static_cast<std::uint64_t>(before.st_size);
  PlacedRecord record = placeRecord(
      system, places, journalEntryFor(JournalEntry::Kind::Append, data, length, reader.lastBytes(length)),
      before.st_mode);
  for (const auto* records : {&mended.spent, &mended.undecided}) {
    for (const FoundRecord* spent : *records) {
      if (spent->path != record.path()) removeRecord(system, *spent);
    }
  }
  int error = writeAll(system, fd, data);
  if (error == 0) error = syncFile(system, fd);
  if (error != 0) {
    // Should the cut fail too, the error that stopped the save is still the one to report, and the
    // record stays for the next save to mend the file.
    if (cutBack(system, fd, before.st_size) != 0) record.keep();
    fail(error);
  }
  return Outcome::Done;
}

// Makes the save file, under its folder's lock; false when another save or program made it first.
bool createLocked(SystemCalls& system, const std::filesystem::path& folder, std::string_view banner,
                  std::string_view text, const SaveOptions& options, Deadline deadline) {
  const FolderLock folderLock(system, folder, deadline);
  struct stat status {};
  if (system.stat(findSaveFile(system, folder).c_str(), &status) == 0 || errno != ENOENT) return false;
  removeLeftovers(system, folder, true);
  const RecordPlaces places =
      recordPlacesFor(resolvedPath(system, folder) / std::string(kSaveFileName), options.stateFolder);
  dropRecords(system, places);
  std::string whole(banner);
  whole += text;
  return createSaveFile(system, folder, folder / kSaveFileName, whole, places, deadline, folderLock.held());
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

std::filesystem::path userStateFolder(SystemCalls& system) {
  const char* state = system.getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "jactomat";
  const char* home = system.getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".local" / "state" / "jactomat";
  return {};
}

void appendToSaveFile(const std::filesystem::path& folder, std::span<const std::string> rows, std::string_view banner,
                      const SaveOptions& options) {
  SystemCalls& system = *options.system;
  const Deadline deadline = system.now() + options.lockTimeout;
  const std::string text = joinRows(rows);
  removeLeftovers(system, folder, false);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::filesystem::path file = findSaveFile(system, folder);
    FileDescriptor fd(system, openExisting(system, file));
    if (!fd.valid()) {
      // Anything but a missing file (a folder in the way included) stops the save. A name that does not
      // lead to a file (a dangling link) cannot be created either: it ends as a missing file.
      if (errno != ENOENT) fail(errno);
      if (createLocked(system, folder, banner, text, options, deadline)) return;
      continue;
    }
    const std::filesystem::path resolved = resolvedPath(system, file);
    const RecordPlaces places = recordPlacesFor(resolved, options.stateFolder);
    if (text.empty() && !anyRecord(system, places)) return;
    struct stat opened {};
    if (system.fstat(fd.get(), &opened) != 0) fail(errno);
    const FolderLock folderLock(system, resolved.parent_path(), deadline, &opened);
    lockSaveFile(system, fd.get(), deadline, folderLock.held());
    if (!stillNamedBy(system, fd.get(), file)) continue;
    if (appendLocked(system, places, resolved, fd.get(), text) == Outcome::Done) return;
  }
  fail(ENOENT);
}

std::vector<std::string> rowsToWindows1252(std::span<const std::string> utf8Rows) {
  std::vector<std::string> out;
  out.reserve(utf8Rows.size());
  for (const auto& row : utf8Rows) out.push_back(utf8ToWindows1252(row));
  return out;
}

}  // namespace jactomat
