#include "program_resources.h"

#include <QPixmap>

namespace jactomat {
namespace pictures {
#include "glyphs/aide.xpm"
#include "glyphs/copier.xpm"
#include "glyphs/generation.xpm"
#include "glyphs/go.xpm"
#include "glyphs/quitter.xpm"
#include "icons/jactomat_icon.h"
}  // namespace pictures

namespace {

QPixmap iconPixmap(const unsigned int* pixels, int size) {
  const QImage image(reinterpret_cast<const uchar*>(pixels), size, size, size * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(image);
}

}  // namespace

QImage generationGlyph() { return QImage(pictures::generation); }
QImage copierGlyph() { return QImage(pictures::copier); }
QImage helpGlyph() { return QImage(pictures::aide); }
QImage goGlyph() { return QImage(pictures::go); }
QImage quitterGlyph() { return QImage(pictures::quitter); }

QIcon programIcon() {
  QIcon icon;
  icon.addPixmap(iconPixmap(pictures::jactomat_icon_16, 16));
  icon.addPixmap(iconPixmap(pictures::jactomat_icon_32, 32));
  icon.addPixmap(iconPixmap(pictures::jactomat_icon_48, 48));
  return icon;
}

}  // namespace jactomat
