// SPDX-License-Identifier: GPL-3.0-or-later
// The picture buttons: transparent key colour, the glyph's one-pixel move while pressed, and the
// pictures themselves: their sizes and colour depths, and the double-size ones for scaled screens.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "generateur/program_resources.h"
#include "generateur/speed_button.h"
#include "generateur/system_colours.h"
#include "test_support.h"

namespace jactomat::testing {
namespace {

TEST(SpeedButtonGlyph, EveryPixelOfTheBottomLeftColourBecomesTransparent) {
  QImage picture(4, 3, QImage::Format_RGB32);
  // The key is the colour at (0, 2), the bottom-left pixel, which stays magenta. Of the 12 pixels
  // only the blue and the red one differ from it, so the other 10 must become transparent wherever
  // they lie.
  picture.fill(QColor(Qt::magenta));
  picture.setPixelColor(1, 0, Qt::blue);
  picture.setPixelColor(2, 1, Qt::red);
  const QImage glyph = SpeedButton::withTransparentKey(picture);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool drawn = (x == 1 && y == 0) || (x == 2 && y == 1);
      // Alpha has to be exactly 255 or 0: a pixel is either drawn in full or not at all, with no
      // soft edge.
      EXPECT_EQ(glyph.pixelColor(x, y).alpha(), drawn ? 255 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(glyph.pixelColor(2, 1), QColor(Qt::red));
}

struct PictureRow {
  const char* name;
  GlyphPicture picture;
  int size;       // designed width and height
  int maxColours;  // the key colour included
};

void PrintTo(const PictureRow& row, std::ostream* out) { *out << row.name; }

class GlyphPictureTest : public ::testing::TestWithParam<PictureRow> {};

int colourCount(const QImage& image) {
  // A set keeps each pixel value once, so its size is the number of different colours, the key
  // colour among them.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

TEST_P(GlyphPictureTest, KeepsItsSizeAndColourDepthAtBothSizes) {
  const PictureRow& row = GetParam();
  const QImage designed = row.picture(GlyphSize::Designed);
  const QImage doubled = row.picture(GlyphSize::Double);
  EXPECT_EQ(designed.size(), QSize(row.size, row.size));
  EXPECT_EQ(doubled.size(), QSize(2 * row.size, 2 * row.size));
  EXPECT_LE(colourCount(designed), row.maxColours);
  EXPECT_LE(colourCount(doubled), row.maxColours);
  // Two colours could be no more than the key and one flat shape, so at least three are asked for.
  EXPECT_GT(colourCount(doubled), 2) << "a picture, not a blank";
  // The same picture: the key colour is the same and the double one is no mere enlargement.
  EXPECT_EQ(designed.pixel(0, row.size - 1), doubled.pixel(0, 2 * row.size - 1));
  // scaled() without a mode only repeats pixels. A double-size picture equal to that result would
  // add no detail on a scaled screen.
  EXPECT_NE(doubled, designed.scaled(doubled.size()));
}

INSTANTIATE_TEST_SUITE_P(Window, GlyphPictureTest,
                         ::testing::Values(PictureRow{"generation", generationGlyph, 32, 16},
                                           PictureRow{"copier", copierGlyph, 17, 256},
                                           PictureRow{"aide", helpGlyph, 32, 256},
                                           PictureRow{"go", goGlyph, 32, 16},
                                           PictureRow{"quitter", quitterGlyph, 32, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

using SpeedButtonTest = WindowTest;

TEST_F(SpeedButtonTest, GlyphIsCentredOnTheFaceAndMovesOnePixelWhilePressed) {
  TfrmMain& window = openWindow();
  SpeedButton* button = window.btnHelp;
  const QImage up = button->grab().toImage();
  const int scale = qRound(button->devicePixelRatioF());
  // A 32-pixel glyph on the 41-pixel button starts at (41 - 32) / 2 = 4, so its bottom-left pixel
  // is at (4, 35). That pixel has the key colour and must let the face through. The coordinates
  // are multiplied by the scale because the grabbed image is in device pixels.
  EXPECT_EQ(up.pixelColor(4 * scale, (4 + 31) * scale), kButtonFace) << "the glyph's key colour shows the face";
  EXPECT_EQ(up.pixelColor(20 * scale, 2 * scale), kButtonFace);

  button->setDown(true);
  const QImage down = button->grab().toImage();
  // The button is released before the checks, as a failed ASSERT leaves the test at once and would
  // keep it pressed.
  button->setDown(false);
  ASSERT_NE(up, down);
  // The range covers the glyph alone, from 4 up to but not including 36. Pressed, each of its
  // pixels must appear one design pixel further right and down, which is two device pixels on a
  // screen scaled twice.
  for (int y = 4 * scale; y < 36 * scale; ++y) {
    for (int x = 4 * scale; x < 36 * scale; ++x) {
      ASSERT_EQ(down.pixel(x + scale, y + scale), up.pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(SpeedButtonTest, PicksTheDoubleSizePictureFromOneAndAHalfTimesScale) {
  TfrmMain& window = openWindow();
  const SpeedButton* button = window.btnCopier;
  for (const qreal scale : {1.0, 1.25, 1.49}) {
    // Equal cache keys mean the same pixmap, not just one that looks the same, so no scaled copy
    // may be made below 1.5.
    EXPECT_EQ(button->glyphFor(scale).cacheKey(), button->glyph().cacheKey()) << scale;
  }
  for (const qreal scale : {1.5, 2.0, 3.0}) {
    const QPixmap& glyph = button->glyphFor(scale);
    EXPECT_EQ(glyph.size(), QSize(34, 34)) << scale;
    // The device-independent size is the pixel size divided by the pixmap's own ratio: 34 / 2 =
    // 17. It stays 17 at scales 1.5 and 3 too, so the glyph keeps its place on the button.
    EXPECT_EQ(glyph.deviceIndependentSize(), QSizeF(17, 17)) << "it covers the designed glyph's place";
  }
}

// Run at the screen's own scale; ctest runs it once more on a screen scaled twice
// (window_glyphs_at_twice_the_scale), where each button shows its double-size picture pixel for pixel.
TEST_F(SpeedButtonTest, EachButtonShowsThePictureMadeForTheScreensScale) {
  TfrmMain& window = openWindow();
  const qreal scale = window.devicePixelRatioF();
  ASSERT_TRUE(scale == 1.0 || scale == 2.0) << "pixel for pixel needs a whole scale";
  for (SpeedButton* button : {window.btnGeneration, window.btnCopier, window.btnHelp, window.btnGo, window.btnQuitter}) {
    const QImage shot = button->grab().toImage();
    const QImage picture = button->glyphFor(scale).toImage();
    ASSERT_EQ(picture.size(), button->glyph().size() * scale);
    // The 32-pixel glyphs start at 4 and the 17-pixel one at (41 - 17) / 2 = 12, in design pixels.
    // At twice the scale these become 8 and 24 in the grabbed image.
    const QPoint origin = QPoint((41 - button->glyph().width()) / 2, (41 - button->glyph().height()) / 2) * scale;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        // A transparent pixel of the picture shows the button's face, so that colour is expected
        // there; the others must come through unchanged.
        const QColor expected = qAlpha(picture.pixel(x, y)) == 0 ? kButtonFace : picture.pixelColor(x, y);
        ASSERT_EQ(shot.pixelColor(origin + QPoint(x, y)), expected)
            << button->objectName().toStdString() << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace jactomat::testing
