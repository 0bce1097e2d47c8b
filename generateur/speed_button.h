#pragma once
// A picture button worked with the mouse alone: raised push-button look in the button-face colour,
// glyph centred (the colour of its bottom-left pixel drawn transparent) and moved one pixel right and
// down while pressed. It takes no keyboard focus, has no shortcut, and shows its hint half a second
// after the pointer comes to rest on it, for two and a half seconds.
#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace jactomat {

class SpeedButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHintPauseMs = 500;
  static constexpr int kHintShowMs = 2500;

  // Throws when the glyph picture is missing.
  SpeedButton(QWidget* parent, const QImage& glyph, const QString& hint);

  const QPixmap& glyph() const { return glyph_; }
  QSize sizeHint() const override;

  // The picture with every pixel of its bottom-left pixel's colour made transparent.
  static QImage withTransparentKey(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap glyph_;
};

}  // namespace jactomat
