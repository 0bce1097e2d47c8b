// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows a text box shows, as the save file keeps them: one entry per row on screen, a paragraph
// broken where the box wraps it, including the rows scrolled out of view.
#include <QPlainTextEdit>
#include <QStringList>

namespace jactomat {

// The longest row kept; a longer row goes on in the rows after it.
inline constexpr int kMaxRowLength = 4096;

// Every row of `box` at its current width, wrap mode and font, top to bottom. A blank where the box
// wraps a line stays at the end of the upper row, so the rows of a paragraph joined back give it
// whole. A typed line break starts a new row and is not part of any; an empty last row is left out,
// so an empty box has no row. Each row holds at most kMaxRowLength characters (code points): a longer
// one is given as several rows, so that every character is kept.
QStringList displayedRows(const QPlainTextEdit& box);

}  // namespace jactomat
