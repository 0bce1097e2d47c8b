// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds a file of a folder by its name: the exact name first, then a name that differs only in letter
// case (so "Jactomat.ini" is found when the program looks for "jactomat.ini").
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "system_calls.h"

namespace jactomat {

// The path of the entry named `name` in `folder`, or of the first (in byte order) entry whose name
// matches it without regard to letter case; the exact path when there is neither.
std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// The same, where an entry of another spelling counts only when `acceptOtherSpelling` accepts its path.
std::filesystem::path findIgnoringCase(const std::filesystem::path& folder, std::string_view name,
                                       const std::function<bool(const std::filesystem::path&)>& acceptOtherSpelling);

// A file looked up for reading, and what the system says of it.
struct FoundFile {
  bool found = false;
  struct stat status {};                               // all zero when nothing was found
  std::optional<std::filesystem::path> otherSpelling;  // the path found, when it is not the exact one
};

// The file that the path `exact` leads to, or when nothing has that name, the first entry of its folder
// whose name matches it without regard to letter case (as findIgnoringCase finds it), in the fewest
// calls: one status of the exact path, and only when nothing has that name, one status and one listing
// of the folder.
FoundFile findFile(const std::filesystem::path& exact, SystemCalls& system);

// The same lookup made again and again (the phrase file, at every part of a text): it finds what findFile
// finds, but remembers what the listing of the folder showed, and lists the folder again only when the
// folder changed (another folder, or its modification or change time) or the entry found is gone. A name
// in the exact spelling is always looked at first, so it is seen at once.
class RememberedLookup {
 public:
  RememberedLookup(std::filesystem::path exact, SystemCalls& system);
  FoundFile find();

 private:
  struct FolderState {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FolderState&) const = default;
  };
  static FolderState stateOf(const struct stat& status);

  std::filesystem::path exact_;
  std::filesystem::path folder_;  // "." for the current folder
  SystemCalls& system_;
  std::optional<FolderState> listed_;  // the folder when it was listed, while that listing holds
  std::optional<std::string> entry_;   // what that listing found
};

}  // namespace jactomat
