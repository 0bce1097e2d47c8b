#include "file_lookup.h"

#include <dirent.h>

#include <cerrno>
#include <memory>

#include "case_insensitive.h"

namespace jactomat {
namespace {

using Filter = std::function<bool(const std::filesystem::path&)>;

// The entry of `folder` named `name` without regard to letter case: `name` itself when it is there,
// otherwise the first in byte order that `accept` (when given) accepts; nullopt when there is none.
std::optional<std::string> matchingEntry(const std::filesystem::path& folder, std::string_view name,
                                         const Filter& accept = {}) {
  const std::string dirName = folder.empty() ? std::string(".") : folder.string();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dirName.c_str()), &::closedir);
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

}  // namespace

std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
  return findIgnoringCase(folder, name, {});
}

std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name,
                                       const Filter& acceptOtherSpelling) {
  std::filesystem::path exact = folder / std::string(name);
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  const auto entry = matchingEntry(folder, name, acceptOtherSpelling);
  return entry ? folder / *entry : exact;
}

FoundFile findFile(const std::filesystem::path& exact, SystemCalls& system) {
  FoundFile file;
  if (system.stat(exact.c_str(), &file.status) == 0) {
    file.found = true;
    return file;
  }
  file.status = {};
  // Anything but a missing name (a dangling link included, as the listing then shows the name itself)
  // means that nothing can be read under it.
  if (errno != ENOENT) return file;
  const std::string name = exact.filename().string();
  const auto entry = matchingEntry(exact.parent_path(), name);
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
