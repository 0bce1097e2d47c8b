// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_lookup.h"

#include <cerrno>
#include <string>

#include "case_insensitive.h"

namespace jactomat {
namespace {

using Filter = std::function<bool(const std::filesystem::path&)>;

// The entry of `folder` named `name` without regard to letter case: `name` itself when it is there,
// otherwise the first in byte order that `accept` (when given) accepts; nullopt when there is none.
std::optional<std::string> matchingEntry(SystemCalls& system, const std::filesystem::path& folder,
                                         std::string_view name, const Filter& accept) {
  const std::filesystem::path listed = folder.empty() ? std::filesystem::path(".") : folder;
  std::optional<std::string> best;
  bool exact = false;
  forEachEntry(system, listed.c_str(), [&](std::string_view candidate) {
    if (candidate == name) {
      exact = true;
      return false;
    }
    if (equalsIgnoringCase(candidate, name) && (!best || candidate < *best) &&
        (!accept || accept(folder / candidate))) {
      best = std::string(candidate);
    }
    return true;
  });
  if (exact) return std::string(name);
  return best;
}

}  // namespace

std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name, SystemCalls& system,
                                       const Filter& acceptOtherSpelling) {
  std::filesystem::path exact = folder / std::string(name);
  struct stat status {};
  if (system.lstat(exact.c_str(), &status) == 0) return exact;
  const auto entry = matchingEntry(system, folder, name, acceptOtherSpelling);
  return entry ? folder / *entry : exact;
}

FoundFile findFile(const std::filesystem::path& exact, SystemCalls& system) {
  FoundFile file;
  if (system.stat(exact.c_str(), &file.status) == 0) {
    file.found = true;
    return file;
  }
  file.status = {};
  if (errno != ENOENT) return file;  // something has that name, but nothing can be read through it
  const std::string name = exact.filename().string();
  const auto entry = matchingEntry(system, exact.parent_path(), name, {});
  if (!entry || *entry == name) return file;
  std::filesystem::path other = exact.parent_path() / *entry;
  if (system.stat(other.c_str(), &file.status) != 0) {
    file.status = {};
    return file;
  }
  file.found = true;
  file.otherSpelling = std::move(other);
  return file;
}

}  // namespace jactomat
