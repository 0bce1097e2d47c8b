#include "window_fonts.h"

#include <QStringList>

namespace jactomat {

void installFontStandIns() {
  QFont::insertSubstitutions(kComicFamily, QStringList{u"Comic Neue"_qs, u"Comic Relief"_qs, u"DejaVu Sans"_qs});
  QFont::insertSubstitutions(kSansFamily, QStringList{u"Liberation Sans"_qs, u"Arial"_qs, u"DejaVu Sans"_qs});
  QFont::insertSubstitutions(kCourierFamily,
                             QStringList{u"Liberation Mono"_qs, u"Courier New"_qs, u"FreeMono"_qs, u"DejaVu Sans Mono"_qs});
}

QFont windowFont(const QString& family, int pixelHeight) {
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  return font;
}

}  // namespace jactomat
