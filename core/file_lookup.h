#pragma once
// Finds a file of a folder by its name: the exact name first, then a name that differs only in letter
// case (so "Jactomat.ini" is found when the program looks for "jactomat.ini").
#include <filesystem>
#include <string_view>

namespace jactomat {

// The path of the entry named `name` in `folder`, or of the first (in byte order) entry whose name
// matches it without regard to letter case; the exact path when there is neither.
std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace jactomat
