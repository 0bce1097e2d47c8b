// SPDX-License-Identifier: GPL-3.0-or-later
#include "new_save_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace jactomat::saving {
namespace {

constexpr std::string_view kHiddenPrefix = ".jact.txt.";
// Hidden names with one hex digit: a save looks at each of them, without reading the folder.
constexpr int kSlots = 8;
constexpr std::size_t kRandomDigits = 16;
// A save gives up when its hidden file keeps being taken or removed this many times.
constexpr int kAttempts = 8;

std::string slotName(int slot) { return std::string(kHiddenPrefix) + "01234567"[slot]; }

std::filesystem::path randomName(SystemCalls& system, const std::filesystem::path& folder) {
  char suffix[kRandomDigits + 1];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(system.randomNumber()));
  return folder / (std::string(kHiddenPrefix) + suffix);
}

int createHidden(SystemCalls& system, const std::filesystem::path& hidden) {
  return system.open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}

// Makes a new hidden file in `folder`, under the first free one-digit name, or a random one when all
// eight are taken (by entries that are not leftovers of ours, or that a program holds).
int openHiddenFile(SystemCalls& system, const std::filesystem::path& folder, std::filesystem::path& hidden) {
  for (int slot = 0; slot < kSlots; ++slot) {
    hidden = folder / slotName(slot);
    const int fd = createHidden(system, hidden);
    if (fd >= 0) return fd;
    if (errno != EEXIST) fail(errno);
  }
  for (int tries = 0; tries < kAttempts; ++tries) {
    hidden = randomName(system, folder);
    const int fd = createHidden(system, hidden);
    if (fd >= 0) return fd;
    if (errno != EEXIST) fail(errno);
  }
  fail(EEXIST);
}

enum class Naming { Named, Taken, Unsupported };

// Gives the hidden file the name `file`, unless that name is taken.
Naming giveName(SystemCalls& system, const std::filesystem::path& hidden, const std::filesystem::path& file) {
  if (system.link(hidden.c_str(), file.c_str()) == 0) {
    system.unlink(hidden.c_str());
    return Naming::Named;
  }
  int error = errno;
  if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) {
    // No hard links here (FAT, exFAT): a rename that refuses to replace a file does the same in one step.
    if (system.renameNoReplace(hidden.c_str(), file.c_str()) == 0) return Naming::Named;
    error = errno;
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM) {
      system.unlink(hidden.c_str());
      return Naming::Unsupported;
    }
  }
  system.unlink(hidden.c_str());
  if (error == EEXIST) return Naming::Taken;
  fail(error);
}

// Creates `file` in place, for file systems that can neither link nor rename without replacing. Other
// saves wait for the folder's lock, which the caller holds, so none sees the file before it is whole. A
// record of the creation is on the disk before the file exists: a save cut off before the end leaves
// one, from which the next save removes the file (save_journal.h, rule 7).
bool createInPlace(SystemCalls& system, const std::filesystem::path& folder, const std::filesystem::path& file,
                   std::string_view data, const RecordPlaces& places, Deadline deadline, bool folderLocked) {
  constexpr mode_t kNewFileMode = 0666;
  PlacedRecord record =
      placeRecord(system, places, journalEntryFor(JournalEntry::Kind::Create, data, 0, {}), kNewFileMode);
  FileDescriptor fd(
      system, system.open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, kNewFileMode));
  if (!fd.valid()) {
    if (errno == EEXIST) return false;
    fail(errno);
  }
  try {
    lockSaveFile(system, fd.get(), deadline, folderLocked);
    int error = writeAll(system, fd.get(), data);
    if (error == 0) error = syncFile(system, fd.get());
    if (error == 0) error = syncFolder(system, folder);
    if (error != 0) fail(error);
  } catch (...) {
    if (removeIfStillNamedBy(system, fd.get(), file) != 0) record.keep();
    throw;
  }
  return true;
}

bool isHexDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Removes the hidden file `hidden` unless a program holds it locked (or it is no file of ours).
void removeIfLeftover(SystemCalls& system, const std::filesystem::path& hidden) {
  FileDescriptor fd(system, system.open(hidden.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd.valid()) return;
  struct stat status {};
  if (system.fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (tryFlock(system, fd.get()) != 0) return;
  removeIfStillNamedBy(system, fd.get(), hidden);
}

}  // namespace

bool createSaveFile(SystemCalls& system, const std::filesystem::path& folder, const std::filesystem::path& file,
                    std::string_view data, const RecordPlaces& places, Deadline deadline, bool folderLocked) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::filesystem::path hidden;
    FileDescriptor fd(system, openHiddenFile(system, folder, hidden));
    // Held from before the file has its name, so that no save takes it for a leftover. Should one hold
    // it already, it took it for one in the instant before: it removes it, and this save makes another.
    int error = tryFlock(system, fd.get());
    if (error == EWOULDBLOCK || (error == 0 && !stillNamedBy(system, fd.get(), hidden))) continue;
    if (error == 0) error = writeAll(system, fd.get(), data);
    if (error == 0) error = syncFile(system, fd.get());
    if (error != 0) {
      system.unlink(hidden.c_str());
      fail(error);
    }
    switch (giveName(system, hidden, file)) {
      case Naming::Named:
        if (error = syncFolder(system, folder); error != 0) {
          removeIfStillNamedBy(system, fd.get(), file);
          fail(error);
        }
        return true;
      case Naming::Taken:
        return false;
      case Naming::Unsupported:
        fd.close();
        return createInPlace(system, folder, file, data, places, deadline, folderLocked);
    }
  }
  fail(EEXIST);
}

void removeLeftovers(SystemCalls& system, const std::filesystem::path& folder, bool listFolder) {
  for (int slot = 0; slot < kSlots; ++slot) removeIfLeftover(system, folder / slotName(slot));
  if (!listFolder) return;
  forEachEntry(system, folderForSystem(folder).c_str(), [&](std::string_view name) {
    if (name.size() == kHiddenPrefix.size() + kRandomDigits && isHiddenNewFileName(name)) {
      removeIfLeftover(system, folder / std::string(name));
    }
    return true;
  });
}

bool isHiddenNewFileName(std::string_view name) {
  if (!name.starts_with(kHiddenPrefix)) return false;
  const std::string_view digits = name.substr(kHiddenPrefix.size());
  if (digits.size() == 1) return digits[0] >= '0' && digits[0] < '0' + kSlots;
  return digits.size() == kRandomDigits && isHexDigits(digits);
}

}  // namespace jactomat::saving
