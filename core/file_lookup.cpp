// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_lookup.h"

#include <dirent.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "case_insensitive.h"

namespace jactomat {
namespace {

using Filter = std::function<bool(const std::filesystem::path&)>;

// The entry of `folder` named `name` without regard to letter case: `name` itself when it is there,
// otherwise the first in byte order that `accept` (when given) accepts; nullopt when there is none.
std::optional<std::string> matchingEntry(const std::filesystem::path& folder, std::string_view name,
                                         SystemCalls& system = realSystemCalls(), const Filter& accept = {}) {
  const std::string dirName = folder.empty() ? std::string(".") : folder.string();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(system.opendir(dirName.c_str()), &::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (candidate == name) return std::string(name);
    if (!equalsIgnoringCase(candidate, name) || (best && candidate >= *best)) continue;
    if (!accept || accept(folder / candidate)) best = std::string(candidate);
  }
  return best;
}

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Now, on the clock the system stamps files with, less one tick of it: a folder changed before that
// cannot change again within the same tick, unseen.
std::int64_t settledBefore() {
  timespec now{};
  timespec tick{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
  return nanoseconds(now) - 2 * nanoseconds(tick);
}

}  // namespace

std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
  return findIgnoringCase(folder, name, {});
}

std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name,
                                       const Filter& acceptOtherSpelling) {
  std::filesystem::path exact = folder / std::string(name);
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  const auto entry = matchingEntry(folder, name, realSystemCalls(), acceptOtherSpelling);
  return entry ? folder / *entry : exact;
}

FoundFile findFile(const std::filesystem::path& exact, SystemCalls& system) {
  return RememberedLookup(exact, system).find();
}

RememberedLookup::RememberedLookup(std::filesystem::path exact, SystemCalls& system)
    : exact_(std::move(exact)),
      folder_(exact_.parent_path().empty() ? std::filesystem::path(".") : exact_.parent_path()),
      system_(system) {}

RememberedLookup::FolderState RememberedLookup::stateOf(const struct stat& st) {
  return FolderState{st.st_dev, st.st_ino, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

FoundFile RememberedLookup::find() {
  FoundFile file;
  if (system_.stat(exact_.c_str(), &file.status) == 0) {
    file.found = true;
    return file;
  }
  file.status = {};
  if (errno != ENOENT) return file;  // as findFile: nothing can be read under that name

  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat folderStatus {};
    if (system_.stat(folder_.c_str(), &folderStatus) != 0) {
      listed_.reset();
      return file;
    }
    const FolderState state = stateOf(folderStatus);
    if (!listed_ || !(*listed_ == state)) {
      const std::int64_t settled = settledBefore();
      entry_ = matchingEntry(exact_.parent_path(), exact_.filename().string(), system_);
      // A listing taken while the folder may still change within its last time stamp is not remembered.
      listed_.reset();
      if (std::max(state.modifiedNs, state.changedNs) < settled) listed_ = state;
    }
    if (!entry_ || *entry_ == exact_.filename().string()) return file;
    std::filesystem::path other = exact_.parent_path() / *entry_;
    if (system_.stat(other.c_str(), &file.status) == 0) {
      file.found = true;
      file.otherSpelling = std::move(other);
      return file;
    }
    file.status = {};
    listed_.reset();  // the entry went without the folder seeming to change: list it again
  }
  return file;
}

}  // namespace jactomat
