#pragma once
// The pictures built into the program: the buttons' glyphs and the program's icon. They are compiled
// in (the glyphs as XPM, which is C source; the icon as pixel arrays), so that showing them needs no
// file and no image plugin at start-up.
#include <QIcon>
#include <QImage>

namespace jactomat {

QImage generationGlyph();
QImage copierGlyph();
QImage helpGlyph();
QImage goGlyph();
QImage quitterGlyph();

// The program's icon for title bars and task bars: 16, 32 and 48 pixels. The desktop's larger ones are
// installed files.
QIcon programIcon();

}  // namespace jactomat
