// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout: every control where it belongs, with its text, font, colour and behaviour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <cmath>

#include "generateur/author_site.h"
#include "test_support.h"
#include "generateur/window_fonts.h"

namespace jactomat::testing {
namespace {

struct LabelRow {
  const char* name;
  QPoint position;
  int designedWidth;  // with the designer's fonts; 0 when it follows a setting
  QString text;
  QString family;
  int pixelHeight;
  QColor colour;
};

void PrintTo(const LabelRow& row, std::ostream* out) { *out << row.name; }

const QColor kRed(0xFF, 0, 0);
const QColor kWhite(0xFF, 0xFF, 0xFF);

class LabelTest : public WindowTest, public ::testing::WithParamInterface<LabelRow> {};

TEST_P(LabelTest, StandsWhereDesignedAsOneTransparentLineOfPlainText) {
  const LabelRow& row = GetParam();
  TfrmMain& window = openWindow();
  const auto* label = window.findChild<QLabel*>(QString::fromLatin1(row.name));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->parentWidget(), &window);
  EXPECT_EQ(label->pos(), row.position);
  EXPECT_EQ(label->text(), row.text);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_FALSE(label->wordWrap());
  EXPECT_FALSE(label->autoFillBackground());
  EXPECT_EQ(label->size(), label->sizeHint()) << "sized to its text";
  EXPECT_LT(label->height(), 2 * label->fontMetrics().height()) << "one line";
  EXPECT_EQ(label->font().family(), row.family);
  EXPECT_EQ(label->font().pixelSize(), row.pixelHeight);
  EXPECT_FALSE(label->font().bold() || label->font().italic() || label->font().underline());
  EXPECT_EQ(label->palette().color(QPalette::WindowText), row.colour);
  if (row.designedWidth > 0) {
    EXPECT_NEAR(label->width(), row.designedWidth, row.designedWidth * 0.1) << "the stand-in font is far off";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Window, LabelTest,
    ::testing::Values(
        LabelRow{"lblTitre", {176, 0}, 122, "Jactomat. v1.0", kComicFamily, 20, kRed},
        LabelRow{"Label8", {192, 32}, 0, QString::fromStdString(authorAddress()), kSansFamily, 11, kWhite},
        LabelRow{"Label1", {32, 64}, 184, "Vous voulez briller en société ?", kSansFamily, 13, kWhite},
        LabelRow{"Label2", {32, 80}, 314, "Vous rêvez de subjuguer votre entourage en soirée ?", kSansFamily, 13,
                 kWhite},
        LabelRow{"Label3", {32, 96}, 394, "Vous devez rendre un rapport urgent pour hier matin dernier délai ?",
                 kSansFamily, 13, kWhite},
        LabelRow{"Label4", {32, 112}, 248, "Vous aimez quand on vous appelle chef ?", kSansFamily, 13, kWhite},
        LabelRow{"Label6", {32, 128}, 346, "Vous rêvez d'avoir la répartie qui tue de la mort qui calme?",
                 kSansFamily, 13, kWhite},
        LabelRow{"lbl1", {32, 152}, 244, "Alors le Jactomat Universel est pour vous.", kSansFamily, 13, kWhite},
        LabelRow{"lbl2", {32, 168}, 153, "Cliquez. Copiez. Envoyez.", kSansFamily, 13, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

struct ButtonRow {
  const char* name;
  QRect geometry;
  QString hint;
  QSize glyph;
};

void PrintTo(const ButtonRow& row, std::ostream* out) { *out << row.name; }

class ButtonTest : public WindowTest, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(ButtonTest, IsAMouseOnlyPictureButtonWithItsHint) {
  const ButtonRow& row = GetParam();
  TfrmMain& window = openWindow();
  const auto* button = window.findChild<SpeedButton*>(QString::fromLatin1(row.name));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->geometry(), row.geometry);
  EXPECT_EQ(button->glyph().size(), row.glyph);
  EXPECT_EQ(button->toolTip(), row.hint);
  EXPECT_EQ(button->toolTipDuration(), 2500);
  EXPECT_EQ(button->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, button), 500);
  EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_TRUE(button->shortcut().isEmpty());
  EXPECT_TRUE(button->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Window, ButtonTest,
    ::testing::Values(ButtonRow{"btnGeneration", {56, 368, 41, 41}, "Jact-Génération", {32, 32}},
                      ButtonRow{"btnCopier", {144, 368, 41, 41}, "Copier/Sauver dans le fichier Jact.txt", {17, 17}},
                      ButtonRow{"btnHelp", {232, 367, 41, 41}, "Aide", {32, 32}},
                      ButtonRow{"btnGo", {320, 367, 41, 41}, ";o)", {32, 32}},
                      ButtonRow{"btnQuitter", {408, 368, 41, 41}, "Quitter l'application", {32, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, HasItsCaptionFixedBlackClientAreaAndIcon) {
  TfrmMain& window = openWindow();
  EXPECT_EQ(window.objectName(), "frmMain");
  EXPECT_EQ(window.windowTitle(), "Le Jactomat Universel v1.0");
  EXPECT_EQ(window.size(), QSize(506, 416));
  EXPECT_EQ(window.minimumSize(), QSize(506, 416));
  EXPECT_EQ(window.maximumSize(), QSize(506, 416));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(window.font().family(), kSansFamily);
  EXPECT_EQ(window.font().pixelSize(), 11);
  for (const int size : {16, 32}) {
    EXPECT_EQ(window.windowIcon().pixmap(size, size).size(), QSize(size, size)) << size;
  }
  EXPECT_FALSE(window.windowIcon().availableSizes().isEmpty());
}

TEST_F(MainWindowTest, BevelIsALoweredOnePixelFrameWithNothingFilled) {
  TfrmMain& window = openWindow();
  EXPECT_EQ(window.bvl->geometry(), QRect(16, 56, 473, 133));
  const QImage shot = window.grab().toImage();
  const QColor shadow(0xA0, 0xA0, 0xA0), highlight(0xFF, 0xFF, 0xFF);
  EXPECT_EQ(shot.pixelColor(16, 120), shadow) << "left edge";
  EXPECT_EQ(shot.pixelColor(300, 56), shadow) << "top edge";
  EXPECT_EQ(shot.pixelColor(16 + 472, 120), highlight) << "right edge";
  EXPECT_EQ(shot.pixelColor(300, 56 + 132), highlight) << "bottom edge";
  EXPECT_EQ(shot.pixelColor(450, 70), QColor(Qt::black)) << "inside shows the window's black";
  EXPECT_EQ(shot.pixelColor(17, 57), QColor(Qt::black));
}

TEST_F(MainWindowTest, TextBoxIsAnEditableWrappingBoxWithItsScrollBar) {
  TfrmMain& window = openWindow();
  QPlainTextEdit* box = window.mmoJact;
  EXPECT_EQ(box->objectName(), "mmoJact");
  EXPECT_EQ(box->geometry(), QRect(16, 192, 473, 169));
  EXPECT_TRUE(box->toPlainText().isEmpty());
  EXPECT_FALSE(box->isReadOnly());
  EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(box->verticalScrollBar()->isVisible());
  EXPECT_EQ(box->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(box->font().family(), kComicFamily);
  EXPECT_EQ(box->font().pixelSize(), 13);
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(window.GoWeb->geometry(), QRect(480, 233, 9, 0));
}

TEST_F(MainWindowTest, KeyboardStaysWithTheTextBox) {
  TfrmMain& window = openWindow();
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact) << "focus from the moment the window opens";

  QTest::keyClicks(window.mmoJact, "Bonjour");
  QTest::keyClick(window.mmoJact, Qt::Key_Return);
  QTest::keyClicks(window.mmoJact, "chef");
  EXPECT_EQ(window.mmoJact->toPlainText(), "Bonjour\nchef") << "Enter starts a new line";

  click(window.btnGo);
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact) << "a click leaves the focus where it was";

  QTest::keyClick(window.mmoJact, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window.GoWeb) << "Tab moves the focus on, to the browser's place";
  EXPECT_EQ(window.mmoJact->toPlainText(), "Bonjour\nchef");
  QTest::keyClick(window.GoWeb, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact);
}

struct StandIn {
  QString family;
  QString standIn;  // installed by scripts/install-deps
  bool fixedPitch;
};

class FontStandInTest : public ::testing::TestWithParam<StandIn> {};

TEST_P(FontStandInTest, MissingDesignerFontGetsAFontOfTheSameKind) {
  const StandIn& row = GetParam();
  installFontStandIns();
  const QFontInfo info(windowFont(row.family, 13));
  if (QFontDatabase::hasFamily(row.family)) GTEST_SKIP() << row.family.toStdString() << " is installed";
  EXPECT_EQ(info.family(), row.standIn);
  EXPECT_EQ(info.fixedPitch(), row.fixedPitch);
  EXPECT_EQ(info.pixelSize(), 13);
}

INSTANTIATE_TEST_SUITE_P(Window, FontStandInTest,
                         ::testing::Values(StandIn{kComicFamily, "Comic Neue", false},
                                           StandIn{"comic sans ms", "Comic Neue", false},
                                           StandIn{kSansFamily, "Liberation Sans", false},
                                           StandIn{kCourierFamily, "Liberation Mono", true}));

}  // namespace
}  // namespace jactomat::testing
