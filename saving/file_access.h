// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user may do with a file, as its owner, group and mode bits say. A save asks it of the owner of
// a record it finds and of a program that holds a lock it finds taken: someone who may write the save
// file could change its bytes anyway, so trusting their record, or waiting for their lock, gives them
// nothing more. And of the saving user, to tell a file it may not read from a read that fails.
#include <sys/stat.h>

#include <span>

namespace jactomat::saving {

// Whether `user`, a member of `groups`, may write the file `file` (root may write any).
bool mayWrite(const struct stat& file, uid_t user, std::span<const gid_t> groups);

// Whether `user`, a member of `groups`, may read the file `file` (root may read any).
bool mayRead(const struct stat& file, uid_t user, std::span<const gid_t> groups);

}  // namespace jactomat::saving
