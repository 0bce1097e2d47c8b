// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_access.h"

#include <algorithm>

namespace jactomat::saving {
namespace {

// Whether the mode bits that apply to `user` grant `ownerBit` (S_IRUSR or S_IWUSR).
bool granted(const struct stat& file, uid_t user, std::span<const gid_t> groups, mode_t ownerBit) {
  if (user == 0) return true;
  if (user == file.st_uid) return (file.st_mode & ownerBit) != 0;
  if (std::find(groups.begin(), groups.end(), file.st_gid) != groups.end()) return (file.st_mode & (ownerBit >> 3)) != 0;
  return (file.st_mode & (ownerBit >> 6)) != 0;
}

}  // namespace

bool mayWrite(const struct stat& file, uid_t user, std::span<const gid_t> groups) {
  return granted(file, user, groups, S_IWUSR);
}

bool mayRead(const struct stat& file, uid_t user, std::span<const gid_t> groups) {
  return granted(file, user, groups, S_IRUSR);
}

}  // namespace jactomat::saving
