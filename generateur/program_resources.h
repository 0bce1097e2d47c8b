// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures built into the program: the buttons' glyphs and the program's icon. They are compiled
// in (the glyphs as XPM, which is C source; the icon as pixel arrays), so that showing them needs no
// file and no image plugin at start-up.
#include <QIcon>
#include <QImage>

namespace jactomat {

// Each glyph exists at its designed size and, for screens scaled 1.5 times and more, as the same
// picture drawn at twice that size, with the same colour depth.
enum class GlyphSize { Designed, Double };
using GlyphPicture = QImage (*)(GlyphSize);

QImage generationGlyph(GlyphSize size = GlyphSize::Designed);
QImage copierGlyph(GlyphSize size = GlyphSize::Designed);
QImage helpGlyph(GlyphSize size = GlyphSize::Designed);
QImage goGlyph(GlyphSize size = GlyphSize::Designed);
QImage quitterGlyph(GlyphSize size = GlyphSize::Designed);

// The program's icon for title bars and task bars: 16, 32 and 48 pixels. The desktop's larger ones are
// installed files.
QIcon programIcon();

}  // namespace jactomat
