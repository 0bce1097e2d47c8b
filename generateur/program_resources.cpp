// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_resources.h"

#include <QPixmap>

namespace jactomat {
namespace pictures {
#include "glyphs/aide.xpm"
#include "glyphs/aide@2x.xpm"
#include "glyphs/copier.xpm"
#include "glyphs/copier@2x.xpm"
#include "glyphs/generation.xpm"
#include "glyphs/generation@2x.xpm"
#include "glyphs/go.xpm"
#include "glyphs/go@2x.xpm"
#include "glyphs/quitter.xpm"
#include "glyphs/quitter@2x.xpm"
#include "icons/jactomat_icon.h"
}  // namespace pictures

namespace {

// Each array entry is one 32-bit pixel with alpha in its top byte, as Format_ARGB32 reads it, and
// rows follow each other without padding: for size 16, 64 bytes a row and 256 entries in all. The
// array must hold at least size × size entries, since nothing here checks its length.
QPixmap iconPixmap(const unsigned int* pixels, int size) {
  const QImage image(reinterpret_cast<const uchar*>(pixels), size, size, size * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(image);
}

}  // namespace

QImage generationGlyph(GlyphSize size) {
  // An XPM that Qt cannot parse gives a null image, not an error; SpeedButton tests for that.
  return QImage(size == GlyphSize::Double ? pictures::generation_2x : pictures::generation);
}
QImage copierGlyph(GlyphSize size) { return QImage(size == GlyphSize::Double ? pictures::copier_2x : pictures::copier); }
QImage helpGlyph(GlyphSize size) { return QImage(size == GlyphSize::Double ? pictures::aide_2x : pictures::aide); }
QImage goGlyph(GlyphSize size) { return QImage(size == GlyphSize::Double ? pictures::go_2x : pictures::go); }
QImage quitterGlyph(GlyphSize size) {
  return QImage(size == GlyphSize::Double ? pictures::quitter_2x : pictures::quitter);
}

QIcon programIcon() {
  QIcon icon;
  // The number must match the array's own side. QIcon then picks among the three by the size asked
  // for.
  icon.addPixmap(iconPixmap(pictures::jactomat_icon_16, 16));
  icon.addPixmap(iconPixmap(pictures::jactomat_icon_32, 32));
  icon.addPixmap(iconPixmap(pictures::jactomat_icon_48, 48));
  return icon;
}

}  // namespace jactomat
