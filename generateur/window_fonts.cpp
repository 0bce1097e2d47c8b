// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace jactomat {

// Gives Qt an ordered list of replacement families for each of the three families the window asks
// for, and builds plain upright fonts of a fixed pixel height from a family name.
void installFontStandIns() {
  QFont::insertSubstitutions(kComicFamily, QStringList{u"Comic Neue"_s, u"Comic Relief"_s, u"DejaVu Sans"_s});
  QFont::insertSubstitutions(kSansFamily, QStringList{u"Liberation Sans"_s, u"Arial"_s, u"DejaVu Sans"_s});
  QFont::insertSubstitutions(kCourierFamily,
                             QStringList{u"Liberation Mono"_s, u"Courier New"_s, u"FreeMono"_s, u"DejaVu Sans Mono"_s});
}

QFont windowFont(const QString& family, int pixelHeight) {
  QFont font(family);
  // A pixel size, unlike a point size, does not change with the screen's DPI.
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

}  // namespace jactomat
