// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window names the fonts of the system it was designed on. Where one of them is missing, the
// nearest font of the same kind stands in: a casual rounded hand for "Comic Sans MS", a plain
// sans-serif for "MS Sans Serif", a fixed-width font for "Courier".
#include <QFont>
#include <QString>

namespace jactomat {

inline const QString kComicFamily = QStringLiteral("Comic Sans MS");
inline const QString kSansFamily = QStringLiteral("MS Sans Serif");
inline const QString kCourierFamily = QStringLiteral("Courier");

// Registers the stand-ins with Qt's font matching (names match without regard to letter case).
void installFontStandIns();

// A font of that family with the given character height in pixels, neither bold, italic nor
// underlined.
QFont windowFont(const QString& family, int pixelHeight);

}  // namespace jactomat
