// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds a file of a folder by its name: the exact name first, then a name that differs only in letter
// case (so "Jactomat.ini" is found when the program looks for "jactomat.ini").
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "system_calls.h"

namespace jactomat {

// The path of the entry named `name` in `folder`, or of the first (in byte order) entry whose name
// matches it without regard to letter case and whose path `acceptOtherSpelling` accepts (when given);
// the exact path when there is neither.
std::filesystem::path findIgnoringCase(
    const std::filesystem::path& folder, std::string_view name, SystemCalls& system = realSystemCalls(),
    const std::function<bool(const std::filesystem::path&)>& acceptOtherSpelling = {});

// A file looked up for reading, and what the system says of it.
struct FoundFile {
  bool found = false;
  struct stat status {};                               // all zero when nothing was found
  std::optional<std::filesystem::path> otherSpelling;  // the path found, when it is not the exact one
};

// The file that the path `exact` leads to, or when nothing has that name, the first entry of its folder
// whose name matches it without regard to letter case (as findIgnoringCase finds it): one status of the
// exact path, and only when nothing has that name, one listing of the folder and one status.
FoundFile findFile(const std::filesystem::path& exact, SystemCalls& system);

}  // namespace jactomat
