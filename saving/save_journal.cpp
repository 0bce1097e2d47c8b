// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "core/bit_mix.h"
#include "file_calls.h"
#include "io_error.h"

namespace jactomat {
namespace {

using saving::fail;

constexpr std::uint64_t kPageSize = 4096;
constexpr std::string_view kMagic = "JACTJRNL";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kChecksumSize = 8;
// A record of more pages than this (texts of 4 GiB) is not one of ours.
constexpr std::uint64_t kMaxPages = std::uint64_t{1} << 20;
constexpr std::size_t kMaxRecordSize = kHeaderSize + 4 * kMaxPages + kChecksumSize;
constexpr std::uint64_t kPageSeed = 0x6a6163742d706167;    // "jact-pag"
constexpr std::uint64_t kRecordSeed = 0x6a6163742d726563;  // "jact-rec"

std::uint64_t loadLittleEndian(const unsigned char* p, std::size_t n) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t{p[i]} << (8 * i);
  return value;
}

// A hash of `bytes`, the same on every machine, eight bytes at a time.
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t seed) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::uint64_t h = mixBits(seed ^ (n * 0x9E3779B97F4A7C15ull));
  for (; n >= 8; p += 8, n -= 8) h = mixBits(h ^ loadLittleEndian(p, 8)) + 0x9E3779B97F4A7C15ull;
  if (n > 0) h = mixBits(h ^ loadLittleEndian(p, n) ^ (std::uint64_t{n} << 59));
  return mixBits(h);
}

std::uint32_t pageHash(std::string_view bytes) {
  const std::uint64_t h = hashBytes(bytes, kPageSeed);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The pages of the file that the bytes from `former` to `final` fall in.
std::uint64_t pageCount(std::uint64_t former, std::uint64_t final) {
  if (final <= former) return 0;
  return (final + kPageSize - 1) / kPageSize - former / kPageSize;
}

void put(std::string& out, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t get(std::string_view bytes, std::size_t offset, std::size_t size) {
  return loadLittleEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + offset, size);
}

std::uint64_t newSaveId() {
  std::random_device random;
  return (std::uint64_t{random()} << 32) ^ random();
}

}  // namespace

JournalEntry journalEntryFor(JournalEntry::Kind kind, std::string_view data, std::uint64_t formerLength) {
  JournalEntry entry;
  entry.kind = kind;
  entry.saveId = newSaveId();
  entry.formerLength = formerLength;
  entry.finalLength = formerLength + data.size();
  entry.pageHashes.reserve(pageCount(entry.formerLength, entry.finalLength));
  std::uint64_t offset = formerLength;
  while (offset < entry.finalLength) {
    const std::uint64_t pageEnd = std::min(entry.finalLength, (offset / kPageSize + 1) * kPageSize);
    entry.pageHashes.push_back(pageHash(data.substr(offset - formerLength, pageEnd - offset)));
    offset = pageEnd;
  }
  return entry;
}

std::string encodeJournalEntry(const JournalEntry& entry) {
  std::string out;
  out.reserve(kHeaderSize + 4 * entry.pageHashes.size() + kChecksumSize);
  out += kMagic;
  put(out, kVersion, 4);
  put(out, static_cast<std::uint32_t>(entry.kind), 4);
  put(out, entry.saveId, 8);
  put(out, entry.knowsFile ? 1 : 0, 4);
  put(out, entry.pageHashes.size(), 4);
  put(out, entry.device, 8);
  put(out, entry.inode, 8);
  put(out, entry.formerLength, 8);
  put(out, entry.finalLength, 8);
  for (const std::uint32_t hash : entry.pageHashes) put(out, hash, 4);
  put(out, hashBytes(out, kRecordSeed), 8);
  return out;
}

std::optional<JournalEntry> decodeJournalEntry(std::string_view bytes) {
  if (bytes.size() < kHeaderSize + kChecksumSize || bytes.size() > kMaxRecordSize) return std::nullopt;
  if (bytes.substr(0, kMagic.size()) != kMagic || get(bytes, 8, 4) != kVersion) return std::nullopt;
  const std::size_t body = bytes.size() - kChecksumSize;
  if (get(bytes, body, 8) != hashBytes(bytes.substr(0, body), kRecordSeed)) return std::nullopt;

  JournalEntry entry;
  const std::uint64_t kind = get(bytes, 12, 4);
  if (kind != 1 && kind != 2) return std::nullopt;
  entry.kind = static_cast<JournalEntry::Kind>(kind);
  entry.saveId = get(bytes, 16, 8);
  const std::uint64_t knowsFile = get(bytes, 24, 4);
  if (knowsFile > 1) return std::nullopt;
  entry.knowsFile = knowsFile == 1;
  const std::uint64_t pages = get(bytes, 28, 4);
  entry.device = get(bytes, 32, 8);
  entry.inode = get(bytes, 40, 8);
  entry.formerLength = get(bytes, 48, 8);
  entry.finalLength = get(bytes, 56, 8);
  if (entry.formerLength > entry.finalLength || pages != pageCount(entry.formerLength, entry.finalLength) ||
      body != kHeaderSize + 4 * pages) {
    return std::nullopt;
  }
  if (entry.kind == JournalEntry::Kind::Create && entry.formerLength != 0) return std::nullopt;
  if (entry.kind == JournalEntry::Kind::Append && !entry.knowsFile) return std::nullopt;
  entry.pageHashes.reserve(pages);
  for (std::size_t i = 0; i < pages; ++i) {
    entry.pageHashes.push_back(static_cast<std::uint32_t>(get(bytes, kHeaderSize + 4 * i, 4)));
  }
  return entry;
}

Mend decideMend(const JournalEntry& entry, const struct stat& file, const ReadFileBytes& read) {
  const bool creation = entry.kind == JournalEntry::Kind::Create;
  const auto size = static_cast<std::uint64_t>(file.st_size);
  if (!entry.knowsFile) {
    // Cut off between making the file and recording which one it is: only an empty file can be its.
    return size == 0 ? Mend::RemoveFile : Mend::Keep;
  }
  const bool sameFile = static_cast<std::uint64_t>(file.st_dev) == entry.device &&
                        static_cast<std::uint64_t>(file.st_ino) == entry.inode;
  if (!sameFile) return Mend::Keep;
  if (creation && size == 0) return Mend::RemoveFile;
  if (size <= entry.formerLength || size >= entry.finalLength) return Mend::Keep;
  // A write cut off by a kill or a power cut stops at a page boundary; a length elsewhere was set by
  // someone else.
  if (size % kPageSize != 0) return Mend::Keep;
  std::uint64_t offset = entry.formerLength;
  for (std::size_t page = 0; offset < size; ++page) {
    const std::uint64_t pageEnd = (offset / kPageSize + 1) * kPageSize;
    const auto bytes = read(offset, static_cast<std::size_t>(pageEnd - offset));
    if (!bytes || pageHash(*bytes) != entry.pageHashes[page]) return Mend::Keep;
    offset = pageEnd;
  }
  return creation ? Mend::RemoveFile : Mend::CutBack;
}

SaveJournal::SaveJournal(SystemCalls& system, const std::filesystem::path& folder)
    : system_(system), folder_(folder), path_(folder / kJournalName) {}

SaveJournal::~SaveJournal() {
  if (fd_ >= 0) system_.close(fd_);
}

SaveJournal::Access SaveJournal::take() {
  // Another save may remove the record between this one opening and locking it: the lock is then on a
  // file that no longer has the name, and the record is opened again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = system_.open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ELOOP) return Access::Unavailable;
      fail(errno);
    }
    saving::FileDescriptor guard(system_, fd);
    struct stat status {};
    if (system_.fstat(fd, &status) != 0) fail(errno);
    if (!S_ISREG(status.st_mode)) return Access::Unavailable;
    int locked;
    while ((locked = system_.flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK) return Access::Busy;
      // Made for nothing: an empty record is no one's.
      if (status.st_size == 0) saving::removeIfStillNamedBy(system_, fd, path_);
      fail(error);
    }
    if (!saving::stillNamedBy(system_, fd, path_)) continue;
    fd_ = guard.release();
    return Access::Held;
  }
  return Access::Busy;
}

bool SaveJournal::empty() {
  struct stat status {};
  return system_.fstat(fd_, &status) == 0 && status.st_size == 0;
}

std::optional<JournalEntry> SaveJournal::read() {
  struct stat status {};
  if (system_.fstat(fd_, &status) != 0) fail(errno);
  if (status.st_size == 0 || static_cast<std::uint64_t>(status.st_size) > kMaxRecordSize) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = system_.pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return decodeJournalEntry(bytes);
}

void SaveJournal::write(const JournalEntry& entry) {
  const std::string bytes = encodeJournalEntry(entry);
  // A record cut off while it is written is torn, which its checksum shows, and the text is not
  // written before the record is on the disk.
  struct stat status {};
  if (system_.fstat(fd_, &status) != 0) fail(errno);
  int error = saving::writeAllAt(system_, fd_, bytes, 0);
  // What an earlier record held beyond this one's end goes.
  if (error == 0 && static_cast<std::uint64_t>(status.st_size) > bytes.size()) {
    error = saving::truncateTo(system_, fd_, static_cast<off_t>(bytes.size()));
  }
  if (error == 0) error = saving::syncFile(system_, fd_);
  if (error == 0) error = saving::syncFolder(system_, folder_);
  if (error != 0) fail(error);
}

void SaveJournal::remove() {
  if (fd_ >= 0 && saving::stillNamedBy(system_, fd_, path_)) system_.unlink(path_.c_str());
}

bool journalExists(SystemCalls& system, const std::filesystem::path& folder) {
  struct stat status {};
  const std::filesystem::path path = folder / kJournalName;
  return system.stat(path.c_str(), &status) == 0 || errno != ENOENT;
}

}  // namespace jactomat
