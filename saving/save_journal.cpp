// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "file_calls.h"
#include "file_access.h"

namespace jactomat {
namespace {

using saving::fail;
using saving::FileDescriptor;

constexpr std::uint64_t kPageSize = 4096;  // rule 8
constexpr std::string_view kRecordSuffix = ".journal";
constexpr std::size_t kPathHashDigits = 16;

// The record's own hash (rule 10): splitmix64's finish, over the bytes taken eight at a time,
// little-endian. Records on the disk hold its values, so it never changes, whatever else in the program
// hashes otherwise.
constexpr std::uint64_t finish(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h;
}

std::uint64_t loadLittleEndian(const unsigned char* p, std::size_t n) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t{p[i]} << (8 * i);
  return value;
}

std::uint64_t recordHash(std::string_view bytes, std::uint64_t seed) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::uint64_t h = finish(seed ^ (n * 0x9E3779B97F4A7C15ull));
  for (; n >= 8; p += 8, n -= 8) h = finish(h ^ loadLittleEndian(p, 8)) + 0x9E3779B97F4A7C15ull;
  if (n > 0) h = finish(h ^ loadLittleEndian(p, n) ^ (std::uint64_t{n} << 59));
  return finish(h);
}

constexpr std::uint64_t kPageSeed = 0x6a6163742d706167;       // "jact-pag"
constexpr std::uint64_t kRecordSeed = 0x6a6163742d726563;     // "jact-rec"
constexpr std::uint64_t kLastBytesSeed = 0x6a6163742d6c6173;  // "jact-las"
constexpr std::uint64_t kPathSeed = 0x6a6163742d706174;       // "jact-pat"

std::uint32_t pageHash(std::string_view bytes) {
  const std::uint64_t h = recordHash(bytes, kPageSeed);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The pages of the file that the bytes from `former` to `final` fall in.
std::uint64_t pageCount(std::uint64_t former, std::uint64_t final) {
  if (final <= former) return 0;
  return (final + kPageSize - 1) / kPageSize - former / kPageSize;
}

// "JACTJRNL", as the first eight bytes of a record read little-endian.
constexpr std::uint64_t kMagic = 0x4C4E524A5443414Aull;
// Version 1 named the file by device and inode: its records are spent (rule 6), never used.
constexpr std::uint64_t kVersion = 2;
// A record of more pages than this (texts of 4 GiB) is not one of ours.
constexpr std::uint64_t kMaxPages = std::uint64_t{1} << 20;

// The record on the disk (rule 10): the fields of this table in its order, each little-endian, then one
// 4-byte hash per page (pageHashes), then an 8-byte checksum of every byte before it. Writing a record
// takes each field's value from the entry; reading one gives it back to the entry, and refuses a value
// that no record holds.
struct Field {
  std::size_t size;
  std::uint64_t (*value)(const JournalEntry& entry);
  bool (*readBack)(JournalEntry& entry, std::uint64_t value);
};

constexpr Field kHeader[] = {
    {8, [](const JournalEntry&) { return kMagic; }, [](JournalEntry&, std::uint64_t v) { return v == kMagic; }},
    {4, [](const JournalEntry&) { return kVersion; }, [](JournalEntry&, std::uint64_t v) { return v == kVersion; }},
    {4, [](const JournalEntry& e) { return static_cast<std::uint64_t>(e.kind); },
     [](JournalEntry& e, std::uint64_t v) {
       e.kind = static_cast<JournalEntry::Kind>(v);
       return e.kind == JournalEntry::Kind::Append || e.kind == JournalEntry::Kind::Create;
     }},
    {8, [](const JournalEntry& e) { return e.formerLength; },
     [](JournalEntry& e, std::uint64_t v) { return e.formerLength = v, true; }},
    {8, [](const JournalEntry& e) { return e.finalLength; },
     [](JournalEntry& e, std::uint64_t v) { return e.finalLength = v, true; }},
    {8, [](const JournalEntry& e) { return e.lastBytesHash; },
     [](JournalEntry& e, std::uint64_t v) { return e.lastBytesHash = v, true; }},
    {4, [](const JournalEntry& e) { return static_cast<std::uint64_t>(e.pageHashes.size()); },
     [](JournalEntry& e, std::uint64_t v) {
       if (v > kMaxPages) return false;
       e.pageHashes.resize(v);
       return true;
     }},
};
constexpr std::size_t kPageHashSize = 4;
constexpr std::size_t kChecksumSize = 8;

constexpr std::size_t recordSize(std::uint64_t pages) {
  std::size_t size = kChecksumSize + kPageHashSize * pages;
  for (const Field& field : kHeader) size += field.size;
  return size;
}
constexpr std::size_t kMaxRecordSize = recordSize(kMaxPages);

void put(std::string& out, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t get(std::string_view bytes, std::size_t offset, std::size_t size) {
  return loadLittleEndian(reinterpret_cast<const unsigned char*>(bytes.data()) + offset, size);
}

std::filesystem::path temporaryFor(const std::filesystem::path& record) { return record.string() + ".new"; }

// The places that are set, beside the file first.
std::vector<const std::filesystem::path*> placesOf(const RecordPlaces& places) {
  std::vector<const std::filesystem::path*> set = {&places.besideFile};
  if (!places.inStateFolder.empty()) set.push_back(&places.inStateFolder);
  return set;
}

// A regular file with no other name.
bool isPlainFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

// A plain file of this user.
bool isOurs(SystemCalls& system, const struct stat& status) {
  return isPlainFile(status) && status.st_uid == system.geteuid();
}

// Rule 6: a plain file of this user, or of a user who may write the save file `file`.
bool isTrusted(SystemCalls& system, const struct stat& status, const struct stat* file) {
  if (isOurs(system, status)) return true;
  return isPlainFile(status) && file != nullptr &&
         saving::mayWrite(*file, status.st_uid, system.groupsOf(status.st_uid));
}

// Removes `path` if it is still the file `status` describes; never anything else.
void removeIfSame(SystemCalls& system, const std::filesystem::path& path, const struct stat& status) {
  struct stat now {};
  if (system.lstat(path.c_str(), &now) == 0 && saving::isSameFile(now, status)) system.unlink(path.c_str());
}

std::optional<FoundRecord> readRecord(SystemCalls& system, const std::filesystem::path& place, const struct stat* file,
                                      bool atThisFilesPlace) {
  // Never through a link; a FIFO does not block the save.
  FileDescriptor fd(system, system.open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  FoundRecord record{place, {}, std::nullopt};
  record.atThisFilesPlace = atThisFilesPlace;
  if (!fd.valid()) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    // Something that cannot be opened: a link, a socket, an untrusted user's file are passed over; a record
    // of ours that cannot be read is a mend that fails (rule 9); one of another user who may write the
    // save file, that the system keeps from this user, is a record that cannot be read (rule 7).
    if (system.lstat(place.c_str(), &record.status) != 0) {
      if (errno == ENOENT) return std::nullopt;
      fail(errno);
    }
    if (isOurs(system, record.status)) fail(error);
    if ((error == EACCES || error == EPERM) && isTrusted(system, record.status, file)) {
      record.readable = false;
      return record;
    }
    return std::nullopt;
  }
  if (system.fstat(fd.get(), &record.status) != 0) fail(errno);
  if (!isTrusted(system, record.status, file)) return std::nullopt;
  if (static_cast<std::uint64_t>(record.status.st_size) > kMaxRecordSize) return record;
  std::string bytes(static_cast<std::size_t>(record.status.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = system.pread(fd.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  record.entry = decodeJournalEntry(bytes);
  return record;
}

// Whether `name` is that of a record in the state folder: 16 hex digits and ".journal".
bool isStateRecordName(std::string_view name) {
  if (name.size() != kPathHashDigits + kRecordSuffix.size() || !name.ends_with(kRecordSuffix)) return false;
  return name.substr(0, kPathHashDigits).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Calls `visit` with the path of every record in the state folder of `places` but the file's own.
template <typename Visit>
void forEachOtherStateRecord(SystemCalls& system, const RecordPlaces& places, Visit visit) {
  if (places.inStateFolder.empty()) return;
  const std::filesystem::path folder = places.inStateFolder.parent_path();
  const std::string own = places.inStateFolder.filename().string();
  std::vector<std::string> names;
  forEachEntry(system, folder.c_str(), [&](std::string_view name) {
    if (isStateRecordName(name) && name != own) names.emplace_back(name);
    return true;
  });
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) visit(folder / name);
}

// Makes `folder` and the folders above it that are missing, for the user alone (as the XDG base
// directories are made): 0, or the system's error number.
int makeFolders(SystemCalls& system, const std::filesystem::path& folder) {
  const std::filesystem::path parent = folder.parent_path();
  if (system.mkdir(folder.c_str(), 0700) != 0) {
    if (errno == EEXIST) return 0;
    if (errno != ENOENT || parent.empty() || parent == folder) return errno;
    if (const int error = makeFolders(system, parent); error != 0) return error;
    if (system.mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST ? 0 : errno;
  }
  return saving::syncFolder(system, parent);
}

// Makes the private file a record is written to before it takes its place: new, made by this save.
int createPrivate(SystemCalls& system, const std::filesystem::path& temporary, mode_t mode) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC;
  int fd = system.open(temporary.c_str(), flags, mode);
  // Whatever has its name (one left by a save cut off while it made its record, or an odd entry) goes
  // when it can, and is never opened.
  if (fd < 0 && errno == EEXIST && system.unlink(temporary.c_str()) == 0) fd = system.open(temporary.c_str(), flags, mode);
  return fd;
}

// Rule 2: writes `bytes` under the private name, syncs them, renames them into place and syncs the
// folder. 0, or the system's error number; `status` is then the record's.
int putInPlace(SystemCalls& system, const std::filesystem::path& record, std::string_view bytes, mode_t mode,
               struct stat& status) {
  const std::filesystem::path temporary = temporaryFor(record);
  FileDescriptor fd(system, createPrivate(system, temporary, mode));
  if (!fd.valid()) return errno;
  int error = system.fstat(fd.get(), &status) == 0 ? 0 : errno;
  if (error == 0) error = saving::writeAll(system, fd.get(), bytes);
  if (error == 0) error = saving::syncFile(system, fd.get());
  if (error == 0 && system.rename(temporary.c_str(), record.c_str()) != 0) error = errno;
  if (error != 0) {
    system.unlink(temporary.c_str());
    return error;
  }
  error = saving::syncFolder(system, record.parent_path());
  if (error != 0) removeIfSame(system, record, status);
  return error;
}

}  // namespace

std::size_t lastBytesLength(std::uint64_t formerLength) {
  return static_cast<std::size_t>(std::min(formerLength, kPageSize));
}

JournalEntry journalEntryFor(JournalEntry::Kind kind, std::string_view data, std::uint64_t formerLength,
                             std::string_view lastBytes) {
  JournalEntry entry;
  entry.kind = kind;
  entry.formerLength = formerLength;
  entry.finalLength = formerLength + data.size();
  entry.lastBytesHash = recordHash(lastBytes, kLastBytesSeed);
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
  out.reserve(recordSize(entry.pageHashes.size()));
  for (const Field& field : kHeader) put(out, field.value(entry), field.size);
  for (const std::uint32_t hash : entry.pageHashes) put(out, hash, kPageHashSize);
  put(out, recordHash(out, kRecordSeed), kChecksumSize);
  return out;
}

std::optional<JournalEntry> decodeJournalEntry(std::string_view bytes) {
  if (bytes.size() < recordSize(0) || bytes.size() > kMaxRecordSize) return std::nullopt;
  const std::size_t body = bytes.size() - kChecksumSize;
  if (get(bytes, body, kChecksumSize) != recordHash(bytes.substr(0, body), kRecordSeed)) return std::nullopt;
  JournalEntry entry;
  std::size_t offset = 0;
  for (const Field& field : kHeader) {
    if (!field.readBack(entry, get(bytes, offset, field.size))) return std::nullopt;
    offset += field.size;
  }
  if (bytes.size() != recordSize(entry.pageHashes.size())) return std::nullopt;
  for (std::uint32_t& hash : entry.pageHashes) {
    hash = static_cast<std::uint32_t>(get(bytes, offset, kPageHashSize));
    offset += kPageHashSize;
  }
  if (entry.formerLength > entry.finalLength ||
      entry.pageHashes.size() != pageCount(entry.formerLength, entry.finalLength) ||
      (entry.kind == JournalEntry::Kind::Create && entry.formerLength != 0)) {
    return std::nullopt;
  }
  return entry;
}

Mend decideMend(const JournalEntry& entry, std::uint64_t size, const ReadFileBytes& read) {
  const bool creation = entry.kind == JournalEntry::Kind::Create;
  if (size >= entry.finalLength) return Mend::Keep;
  if (creation && size == 0) return Mend::RemoveFile;
  if (size <= entry.formerLength || size % kPageSize != 0) return Mend::Keep;
  const std::size_t before = lastBytesLength(entry.formerLength);
  const auto lastBytes = read(entry.formerLength - before, before);
  if (!lastBytes) return Mend::CannotTell;
  if (recordHash(*lastBytes, kLastBytesSeed) != entry.lastBytesHash) return Mend::Keep;
  std::uint64_t offset = entry.formerLength;
  for (std::size_t page = 0; offset < size; ++page) {
    const std::uint64_t pageEnd = (offset / kPageSize + 1) * kPageSize;
    const auto bytes = read(offset, static_cast<std::size_t>(pageEnd - offset));
    if (!bytes) return Mend::CannotTell;
    if (pageHash(*bytes) != entry.pageHashes[page]) return Mend::Keep;
    offset = pageEnd;
  }
  return creation ? Mend::RemoveFile : Mend::CutBack;
}

bool mayEndWhereACrashCut(std::uint64_t size) { return size > 0 && size % kPageSize == 0; }

RecordPlaces recordPlacesFor(const std::filesystem::path& file, const std::filesystem::path& stateFolder) {
  RecordPlaces places;
  places.besideFile = file.parent_path() / ("." + file.filename().string() + ".journal");
  if (!stateFolder.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx%s",
                  static_cast<unsigned long long>(recordHash(file.string(), kPathSeed)), kRecordSuffix.data());
    places.inStateFolder = stateFolder / name;
  }
  return places;
}

std::vector<FoundRecord> findRecords(SystemCalls& system, const RecordPlaces& places, const struct stat& file) {
  std::vector<FoundRecord> found;
  for (const std::filesystem::path* place : placesOf(places)) {
    system.unlink(temporaryFor(*place).c_str());
    if (auto record = readRecord(system, *place, &file, true)) found.push_back(std::move(*record));
  }
  forEachOtherStateRecord(system, places, [&](const std::filesystem::path& path) {
    if (auto record = readRecord(system, path, &file, false)) found.push_back(std::move(*record));
  });
  return found;
}

bool anyRecord(SystemCalls& system, const RecordPlaces& places) {
  for (const std::filesystem::path* place : placesOf(places)) {
    struct stat status {};
    if (system.lstat(place->c_str(), &status) == 0 || errno != ENOENT) return true;
  }
  bool any = false;
  forEachOtherStateRecord(system, places, [&](const std::filesystem::path&) { any = true; });
  return any;
}

void removeRecord(SystemCalls& system, const FoundRecord& record) { removeIfSame(system, record.path, record.status); }

void dropRecords(SystemCalls& system, const RecordPlaces& places) {
  for (const std::filesystem::path* place : placesOf(places)) {
    system.unlink(temporaryFor(*place).c_str());
    struct stat status {};
    if (system.lstat(place->c_str(), &status) == 0 && isOurs(system, status)) removeIfSame(system, *place, status);
  }
}

PlacedRecord::~PlacedRecord() {
  if (!kept_) removeIfSame(system_, path_, status_);
}

PlacedRecord placeRecord(SystemCalls& system, const RecordPlaces& places, const JournalEntry& entry,
                         mode_t fileMode) {
  const std::string bytes = encodeJournalEntry(entry);
  // As readable as the save file: whoever may read it and write it can then mend it (rule 6).
  const mode_t mode = S_IRUSR | S_IWUSR | (fileMode & (S_IRGRP | S_IROTH));
  struct stat status {};
  int error = putInPlace(system, places.besideFile, bytes, mode, status);
  if (error == 0) return PlacedRecord(system, places.besideFile, status);
  if (places.inStateFolder.empty()) fail(error);
  // The state folder is the last resort: what stops it is what stops the save.
  error = makeFolders(system, places.inStateFolder.parent_path());
  if (error == 0) error = putInPlace(system, places.inStateFolder, bytes, mode, status);
  if (error == 0) return PlacedRecord(system, places.inStateFolder, status);
  fail(error);
}

}  // namespace jactomat
