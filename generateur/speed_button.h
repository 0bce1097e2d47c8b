// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture button worked with the mouse alone: raised push-button look in the button-face colour,
// glyph centred (the colour of its bottom-left pixel drawn transparent) and moved one pixel right and
// down while pressed. On screens scaled 1.5 times and more it draws its double-size picture. It takes no keyboard focus, has no shortcut, and shows its hint half a second
// after the pointer comes to rest on it, for two and a half seconds.
#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "program_resources.h"

namespace jactomat {

class SpeedButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHintPauseMs = 500;
  static constexpr int kHintShowMs = 2500;

  // From this scale on, the double-size picture is drawn.
  static constexpr qreal kDoubleGlyphScale = 1.5;

  // Throws when the glyph picture is missing. The double-size picture is made when first drawn.
  SpeedButton(QWidget* parent, GlyphPicture picture, const QString& hint);

  // The picture at its designed size.
  const QPixmap& glyph() const { return glyph_; }
  // The picture drawn on a screen of that scale, sized in the button's own (unscaled) pixels.
  const QPixmap& glyphFor(qreal devicePixelRatio) const;
  QSize sizeHint() const override;

  // The picture with every pixel of its bottom-left pixel's colour made transparent.
  static QImage withTransparentKey(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GlyphPicture picture_;
  QPixmap glyph_;
  mutable QPixmap doubleGlyph_;
};

}  // namespace jactomat
