// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making jact.txt the first time, so that no other save ever sees it incomplete and a crash leaves no
// part of it behind; and the hidden files that a save cut off while making it leaves in the folder.
#include <filesystem>
#include <string_view>

#include "file_calls.h"
#include "save_journal.h"
#include "core/system_calls.h"

namespace jactomat::saving {

// Creates `file` in `folder` holding `data`, unless a file of that name appears first: false then, and
// nothing is written. The caller has taken the folder's lock (save_journal.h, rule 1). The content is written
// and synced under a hidden name, ".jact.txt." followed by a hex digit (or 16 when all eight of those are
// taken), then given its name in one step that fails when the name is taken: a hard link, or where the
// file system has none (FAT, exFAT), a rename that does not replace. Where it has neither, the file is
// made in place after a record of the creation is put at `places`, so that the next save removes a file
// cut off before its end and makes it anew. Waits for other programs' locks until `deadline` at most;
// `folderLocked`: the caller holds the folder's lock (it may have gone on without it, file_calls.h).
bool createSaveFile(SystemCalls& system, const std::filesystem::path& folder, const std::filesystem::path& file,
                    std::string_view data, const RecordPlaces& places, Deadline deadline, bool folderLocked);

// Removes the hidden files that saves cut off while they made jact.txt left in `folder`, and only those:
// a save that is still writing one holds it locked from the moment it is made, and a file that a
// program holds locked is never removed. `listFolder`: also looks through the whole folder for hidden
// files of 16 hex digits; otherwise only the eight one-digit names are looked at.
void removeLeftovers(SystemCalls& system, const std::filesystem::path& folder, bool listFolder);

// Whether `name` is one of those hidden files' names.
bool isHiddenNewFileName(std::string_view name);

}  // namespace jactomat::saving
