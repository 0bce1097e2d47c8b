// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who holds a lock that a save finds taken, from the system's table of locks (/proc/locks) and the
// holders' credentials (/proc/<pid>/status): a save waits only for a lock that a program that may write
// the save file may be holding, so that a user who may only read the file or its folder can neither
// delay a save nor make it fail with the locks that the table tells are theirs.
#include <sys/stat.h>

#include <span>

#include "core/system_calls.h"

namespace jactomat::saving {

enum class LockFamily {
  Flock,   // flock(2)
  Record,  // fcntl's record locks, of a process or of an open file (lockf, F_SETLK, F_OFD_SETLK)
};

// Whether every lock of `family` on the file `locked` (told by its inode number: some file systems give
// stat another device number than the table) is held by a process that is known and may write none of
// `files`. False when one may; when a holder cannot be told (a record lock of an open file description,
// which the table does not name; a process whose credentials cannot be read); when a record lock is a
// write lock, which only a program that has the file open for writing can hold; and when no lock is
// found at all.
bool heldOnlyByNonWriters(SystemCalls& system, LockFamily family, const struct stat& locked,
                          std::span<const struct stat> files);

}  // namespace jactomat::saving
