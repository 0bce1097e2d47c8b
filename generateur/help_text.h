// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in help that the help button shows in the text box: what the buttons do, how to write a
// phrase file, and the sharing principle of the program.
#include <QString>
#include <QStringList>

namespace jactomat {

inline constexpr int kHelpFrameWidth = 44;

// The 55 lines of the help, the author's address framed in line 3.
QStringList helpLines(const QString& authorAddress);

// "*", eight spaces, the address, spaces up to the 43rd character, "*". An address too long for the
// frame is kept whole and the frame closes one space after it.
QString framedAddressLine(const QString& authorAddress);

}  // namespace jactomat
