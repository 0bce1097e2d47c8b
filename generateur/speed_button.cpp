// SPDX-License-Identifier: GPL-3.0-or-later
#include "speed_button.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <qdrawutil.h>

#include <stdexcept>

#include "system_colours.h"

namespace jactomat {
namespace {

// The style's own drawing, with the hint timings of the buttons.
class HintTimingStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Tooltips take their wake-up delay from the style of the widget under the pointer, so the
    // pause has to be set here; other hints keep the base style's answer.
    if (hint == SH_ToolTip_WakeUpDelay) return SpeedButton::kHintPauseMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* hintTimingStyle() {
  // One style serves all the buttons, because setStyle does not take ownership. The application
  // deletes it as its parent, and the QPointer then turns null, so a later application object
  // would get a new one.
  static QPointer<QStyle> style;
  if (style.isNull()) {
    style = new HintTimingStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

SpeedButton::SpeedButton(QWidget* parent, GlyphPicture picture, const QString& hint)
    : QAbstractButton(parent), picture_(picture) {
  const QImage glyph = picture_(GlyphSize::Designed);
  // Checked before withTransparentKey, which reads a corner pixel and so needs a picture that is
  // not empty.
  if (glyph.isNull()) throw std::runtime_error("Image du bouton \"" + hint.toStdString() + "\" illisible");
  glyph_ = QPixmap::fromImage(withTransparentKey(glyph));
  setFocusPolicy(Qt::NoFocus);
  setPalette(withSystemEdges(palette()));
  setStyle(hintTimingStyle());
  setToolTip(hint);
  setToolTipDuration(kHintShowMs);
}

QSize SpeedButton::sizeHint() const { return {41, 41}; }

const QPixmap& SpeedButton::glyphFor(qreal devicePixelRatio) const {
  if (devicePixelRatio < kDoubleGlyphScale) return glyph_;
  if (doubleGlyph_.isNull()) {
    const QImage doubled = picture_(GlyphSize::Double);
    // Without a double-size picture the designed one is stretched instead. Nothing is remembered
    // of the failure, so the next call tries again.
    if (doubled.isNull()) return glyph_;
    doubleGlyph_ = QPixmap::fromImage(withTransparentKey(doubled));
    // With this ratio a picture 40 pixels wide counts as 20 in the button's own units.
    doubleGlyph_.setDevicePixelRatio(2.0);
  }
  return doubleGlyph_;
}

QImage SpeedButton::withTransparentKey(const QImage& picture) {
  // The loop below reads rows as QRgb, which needs 32-bit pixels; an XPM may load with a colour
  // table instead.
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  // Copied before the loop, which clears this pixel too. The comparison includes alpha, and the
  // colour is cleared wherever it occurs, inside the drawing as well as around it.
  const QRgb key = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] == key) row[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

void SpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool pressed = isDown();
  const QBrush face = palette().brush(QPalette::Button);
  qDrawWinButton(&painter, rect(), palette(), pressed, &face);
  const int shift = pressed ? 1 : 0;
  const QPixmap& glyph = glyphFor(devicePixelRatioF());
  const QSize size = glyph_.size();  // the double-size picture covers the same place
  // Only ever scaled down (from 2 to 1.5 and so on), which smoothing keeps sharp.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, &glyph != &glyph_);
  // A glyph 20 pixels wide in a button 41 wide starts at (41 - 20) / 2 = 10, or at 11 while
  // pressed.
  painter.drawPixmap(QRect(QPoint((width() - size.width()) / 2 + shift, (height() - size.height()) / 2 + shift), size),
                     glyph);
}

}  // namespace jactomat
