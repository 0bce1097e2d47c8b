#include "file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "case_insensitive.h"

namespace jactomat {

std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path exact = folder / std::string(name);
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return exact;

  const std::string dirName = folder.empty() ? std::string(".") : folder.string();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(dirName.c_str()), &::closedir);
  if (!dir) return exact;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (equalsIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  return best ? folder / *best : exact;
}

}  // namespace jactomat
