// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save file jact.txt: every save appends a text's rows to it, whole or not at all, creating the file
// with its banner the first time.
#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/system_calls.h"

namespace jactomat {

inline constexpr std::string_view kSaveFileName = "jact.txt";

// The user's own folder for the records that a folder refuses: $XDG_STATE_HOME/jactomat, or when that is
// not set to an absolute path, ~/.local/state/jactomat; empty when neither can be told. The environment
// is read through `system`.
std::filesystem::path userStateFolder(SystemCalls& system = realSystemCalls());

struct SaveOptions {
  // How long a save waits, in all, for programs that may write the file and hold it or its folder's lock.
  std::chrono::milliseconds lockTimeout{2000};
  // Through which the save reaches the system.
  SystemCalls* system = &realSystemCalls();
  // Where a save keeps its record when the save file's folder refuses it (see below).
  std::filesystem::path stateFolder = userStateFolder();
};

// Appends `rows` (Windows-1252 bytes, each written followed by CR LF) to the save file of `folder` (an
// empty path is the current folder). The save file is "jact.txt", or when no entry has that exact name,
// the first one whose name matches it without regard to letter case and that is no folder. When there is
// none, the file is created holding `banner` (Windows-1252 bytes, see saveFileBanner) and then the rows;
// an existing file, even an empty one, keeps every byte and gets the rows right after its last one.
// Anything but a regular file, or a link to one, is refused with code 5 before anything is written.
//
// A save is whole or not at all, and on disk before this returns: on any failure the file is cut back to
// the length it had (a file the save created is removed) and IoError is raised. A save cut off by a crash
// is undone by the next one, which first mends the file from the record the cut-off save left
// (save_journal.h), whatever route leads to the file, whichever user who may write the file saves next
// and whatever numbers the system now gives it, and removes the hidden files a first save cut off left.
// Where the file's bytes cannot be read (a file its user may write but not read), the next save cuts
// nothing and writes its rows on a new line. Saves of several programs to one file never interleave;
// when a program that may write the file holds it or its folder locked (flock or fcntl record locks)
// longer than options.lockTimeout, the save fails with code 32. Locks held only by programs that may not
// write the file are not waited for.
//
// Besides jact.txt, a save may make these files, and removes them before it returns (unless a crash
// stops it: the next save removes them then):
// - beside jact.txt while it makes it: ".jact.txt.0" to ".jact.txt.7" (or ".jact.txt." and 16 hex
//   digits when those are taken), the file under a hidden name until it is whole;
// - beside the file it writes to (links followed): its record, "." + the file's name + ".journal"
//   (".jact.txt.journal"), and while the record is written, the same name followed by ".new";
// - where that folder refuses the record: the same two in options.stateFolder (made for the user alone
//   when missing), named after the file's path: 16 hex digits, ".journal" (and ".journal.new"). A save
//   looks at every record there: one under another name is used when it mends this file, and removed.
// A save that cannot cut the file back after a failed write keeps its record, for the next save to mend
// the file. Where neither place takes a record, the save fails before it writes.
void appendToSaveFile(const std::filesystem::path& folder, std::span<const std::string> rows, std::string_view banner,
                      const SaveOptions& options = {});

// The rows of the text box (UTF-8) as the save file holds them: a character that Windows-1252 cannot
// hold becomes "?".
std::vector<std::string> rowsToWindows1252(std::span<const std::string> utf8Rows);

}  // namespace jactomat
