// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in help that the help button shows in the text box: what the buttons do, how to write a
// phrase file, and the sharing principle of the program.
#include <QString>
#include <QStringList>

#include <filesystem>

namespace jactomat {

inline constexpr int kHelpFrameWidth = 44;

// The 55 lines of the help, the author's address framed in line 3, the folder where the program looks
// for its phrase file (as folderAsShown gives it) at the end of line 45.
QStringList helpLines(const QString& authorAddress, const QString& programFolder);

// A folder as the help names it: the home folder written "~" ("~/Documents/Jactomat"), as shells
// show it; any other folder whole. A home that is empty, relative or the root is not written "~".
// Characters that would end the help's line or act on it (control characters, line and paragraph
// separators) and bytes that are not UTF-8 show as U+FFFD.
QString folderAsShown(const std::filesystem::path& folder, const std::filesystem::path& home);

// "*", eight spaces, the address, spaces up to the 43rd character, "*". An address too long for the
// frame is kept whole and the frame closes one space after it.
QString framedAddressLine(const QString& authorAddress);

}  // namespace jactomat
