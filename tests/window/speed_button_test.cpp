// The picture buttons: transparent key colour, and the glyph's one-pixel move while pressed.
#include <gtest/gtest.h>

#include <QImage>

#include "speed_button.h"
#include "system_colours.h"
#include "test_support.h"

namespace jactomat::testing {
namespace {

TEST(SpeedButtonGlyph, EveryPixelOfTheBottomLeftColourBecomesTransparent) {
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(QColor(Qt::magenta));
  picture.setPixelColor(1, 0, Qt::blue);
  picture.setPixelColor(2, 1, Qt::red);
  const QImage glyph = SpeedButton::withTransparentKey(picture);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool drawn = (x == 1 && y == 0) || (x == 2 && y == 1);
      EXPECT_EQ(glyph.pixelColor(x, y).alpha(), drawn ? 255 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(glyph.pixelColor(2, 1), QColor(Qt::red));
}

using SpeedButtonTest = WindowTest;

TEST_F(SpeedButtonTest, GlyphIsCentredOnTheFaceAndMovesOnePixelWhilePressed) {
  TfrmMain& window = openWindow();
  SpeedButton* button = window.btnHelp;
  const QImage up = button->grab().toImage();
  EXPECT_EQ(up.pixelColor(4, 4 + 31), kButtonFace) << "the glyph's key colour shows the face";
  EXPECT_EQ(up.pixelColor(20, 2), kButtonFace);

  button->setDown(true);
  const QImage down = button->grab().toImage();
  button->setDown(false);
  ASSERT_NE(up, down);
  for (int y = 4; y < 36; ++y) {
    for (int x = 4; x < 36; ++x) {
      ASSERT_EQ(down.pixel(x + 1, y + 1), up.pixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace jactomat::testing
