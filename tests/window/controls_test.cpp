// SPDX-License-Identifier: GPL-3.0-or-later
// The window as built, read from its live widgets, against the designed layout: every control at its
// place and size, with its text, font and colour; nothing else takes room on screen; the buttons
// worked with the mouse alone; the keyboard kept by the text box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <string_view>
#include <vector>

#include "generateur/author_site.h"
#include "test_support.h"
#include "generateur/window_fonts.h"

namespace jactomat::testing {
namespace {

// The window as designed, control by control: place and size in the client area (at 96 pixels per
// inch), the text a label shows or a button's hint, and the font and colour of a label's text.
struct Designed {
  const char* name;
  // A zero in the size is meaningful: no width for Label8, whose width is then not compared with
  // the design, and no height for GoWeb, which takes no room on screen.
  QRect place{};
  // Compared with a label's text or with a button's tooltip; left empty for the bevel, the text
  // box and GoWeb, where it is not checked.
  QString text{};
  QString family{};  // empty for controls without text of their own
  // In pixels, not points, so that the expected size does not depend on the screen's resolution.
  int pixelHeight = 0;
  QColor colour{};
  QSize glyph{};  // a button's picture
};

void PrintTo(const Designed& row, std::ostream* out) { *out << row.name; }

const QColor kRed(0xFF, 0, 0);
const QColor kWhite(0xFF, 0xFF, 0xFF);

QString address() { return QString::fromStdString(authorAddress()); }

// Label8's size follows the address it shows: the designed one is that of the designer's address.
const std::vector<Designed> kDesigned = {
    {"lblTitre", {176, 0, 122, 28}, "Jactomat. v1.0", kComicFamily, 20, kRed},
    {"Label8", {192, 32, 0, 13}, address(), kSansFamily, 11, kWhite},
    {"bvl", {16, 56, 473, 133}},
    {"Label1", {32, 64, 184, 16}, "Vous voulez briller en société ?", kSansFamily, 13, kWhite},
    {"Label2", {32, 80, 314, 16}, "Vous rêvez de subjuguer votre entourage en soirée ?", kSansFamily, 13, kWhite},
    {"Label3", {32, 96, 394, 16}, "Vous devez rendre un rapport urgent pour hier matin dernier délai ?", kSansFamily,
     13, kWhite},
    {"Label4", {32, 112, 248, 16}, "Vous aimez quand on vous appelle chef ?", kSansFamily, 13, kWhite},
    {"Label6", {32, 128, 346, 16}, "Vous rêvez d'avoir la répartie qui tue de la mort qui calme?", kSansFamily, 13,
     kWhite},
    {"lbl1", {32, 152, 244, 16}, "Alors le Jactomat Universel est pour vous.", kSansFamily, 13, kWhite},
    {"lbl2", {32, 168, 153, 16}, "Cliquez. Copiez. Envoyez.", kSansFamily, 13, kWhite},
    {"mmoJact", {16, 192, 473, 169}, "", kComicFamily, 13, Qt::black},
    {"btnGeneration", {56, 368, 41, 41}, "Jact-Génération", {}, 0, {}, {32, 32}},
    {"btnCopier", {144, 368, 41, 41}, "Copier/Sauver dans le fichier Jact.txt", {}, 0, {}, {17, 17}},
    {"btnHelp", {232, 367, 41, 41}, "Aide", {}, 0, {}, {32, 32}},
    {"btnGo", {320, 367, 41, 41}, ";o)", {}, 0, {}, {32, 32}},
    {"btnQuitter", {408, 368, 41, 41}, "Quitter l'application", {}, 0, {}, {32, 32}},
    {"GoWeb", {480, 233, 9, 0}},
};

// The text box has a family too, because its font is checked, but its size is fixed by the design
// and not by its text, so it is left out. The string_view makes this a comparison of characters
// rather than of pointers.
bool isLabel(const Designed& row) { return !row.family.isEmpty() && row.name != std::string_view("mmoJact"); }

// Where a widget stands in the window's client area, as drawn.
QRect placeInWindow(const QWidget& widget, const QWidget& window) {
  // mapTo adds up the offsets of the parents in between, so the result holds even for a widget
  // nested inside another; pos() would be relative to the direct parent only.
  return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// WindowTest already brings GoogleTest's Test class, so the parameter comes from
// WithParamInterface; TestWithParam would bring that base in a second time.
class ControlTest : public WindowTest, public ::testing::WithParamInterface<Designed> {};

// Finds the control by its object name, then checks its corner exactly. Sizes split in two: exact
// for controls of fixed size, and relative to the font for labels, whose width changes with the
// fonts installed on the machine. Font and glyph checks follow for the rows that have them.
TEST_P(ControlTest, StandsWhereDesignedWithItsTextFontAndColour) {
  const Designed& row = GetParam();
  TfrmMain& window = openWindow();
  const auto* control = window.findChild<QWidget*>(QString::fromLatin1(row.name));
  ASSERT_NE(control, nullptr);
  const QRect place = placeInWindow(*control, window);
  EXPECT_EQ(place.topLeft(), row.place.topLeft());

  if (!isLabel(row)) {
    EXPECT_EQ(place.size(), row.place.size());
  } else {
    // Every label is one line, as wide and high as its text in its font, whatever font stands in.
    const auto* label = qobject_cast<const QLabel*>(control);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), row.text);
    const QFontMetrics metrics(label->font());
    EXPECT_NEAR(place.width(), metrics.horizontalAdvance(row.text), 2) << "as wide as its text";
    EXPECT_NEAR(place.height(), metrics.height(), 1) << "one line high";
    // Skips Label8, whose designed width is 0. For the others the margin is a tenth: Label1,
    // designed 184 wide, may be off by 18.4 pixels.
    if (row.place.width() > 0) {
      EXPECT_NEAR(place.width(), row.place.width(), row.place.width() * 0.1) << "the stand-in font is far off";
    }
    // A quarter of the designed height: 4 pixels for a 16-pixel label, 7 for the 28-pixel title.
    EXPECT_NEAR(place.height(), row.place.height(), row.place.height() * 0.25);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), row.colour);
  }
  if (!row.family.isEmpty()) {
    // QFontInfo describes the font Qt actually found, while font() on the control only repeats
    // what was asked for. The family is checked on the request and the pixel size on the result.
    const QFontInfo font(control->font());
    EXPECT_EQ(control->font().family(), row.family) << "the designed font, or its stand-in under that name";
    EXPECT_EQ(font.pixelSize(), row.pixelHeight);
    EXPECT_FALSE(font.bold() || font.italic() || font.underline());
  }
  // The cast gives null for controls that are not speed buttons, which skips these checks.
  if (const auto* button = qobject_cast<const SpeedButton*>(control)) {
    EXPECT_EQ(button->toolTip(), row.text);
    EXPECT_EQ(button->glyph().size(), row.glyph);
  }
}

INSTANTIATE_TEST_SUITE_P(Window, ControlTest, ::testing::ValuesIn(kDesigned),
                         [](const auto& info) { return std::string(info.param.name); });

// The names of the window's children that take room on screen.
std::string shownControls(const TfrmMain& window) {
  QStringList shown;
  // Direct children only: the text box's viewport and scroll bars are widgets too, but belong to
  // the box and not to the layout.
  for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A widget can be visible in Qt's sense and still have no area. QSize counts as empty when
    // either side is zero, so GoWeb, 9 by 0, drops out here.
    if (child->isVisible() && !child->size().isEmpty()) shown << child->objectName();
  }
  // Sorted because children come in the order they were added to the window, which need not be the
  // order of the table.
  shown.sort();
  return shown.join(u' ').toStdString();
}

using LayoutTest = WindowTest;

// What the window adds for screen readers takes no room: the window shows the designed controls and
// nothing else, before and after each action.
TEST_F(LayoutTest, OnlyTheDesignedControlsTakeRoomOnScreenWhateverTheActions) {
  // One section with one phrase, so that the generation button has something to write.
  writePhraseFile("[Section 1]\r\np1=Bonjour\r\n");
  TfrmMain& window = openWindow();
  QStringList names;
  for (const Designed& row : kDesigned) {
    // The table's side of the same filter. It looks at the height alone, since Label8 has a
    // designed width of 0 and yet must be on screen, while GoWeb has no height and must not be
    // listed.
    if (row.place.height() > 0) names << QString::fromLatin1(row.name);
  }
  names.sort();
  const std::string designed = names.join(u' ').toStdString();

  EXPECT_EQ(shownControls(window), designed) << "at start";
  // The clicks build on one another in the same window, so a control left behind by one action
  // would also show up after the next. The button that quits is not among them.
  for (SpeedButton* button : {window.btnGeneration, window.btnCopier, window.btnHelp, window.btnGo}) {
    click(button);
    EXPECT_EQ(shownControls(window), designed) << "after " << button->objectName().toStdString();
  }
}

struct ButtonRow {
  const char* name;
};

void PrintTo(const ButtonRow& row, std::ostream* out) { *out << row.name; }

class ButtonTest : public WindowTest, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(ButtonTest, IsWorkedWithTheMouseAloneAndShowsItsHintAfterHalfASecondForTwoAndAHalf) {
  TfrmMain& window = openWindow();
  const auto* button = window.findChild<SpeedButton*>(QString::fromLatin1(GetParam().name));
  ASSERT_NE(button, nullptr);
  // In milliseconds, like the delay below: how long the hint stays once shown.
  EXPECT_EQ(button->toolTipDuration(), 2500);
  // The button is passed along because a style may answer differently for each widget; the delay
  // is read from the style this button really uses.
  EXPECT_EQ(button->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, button), 500);
  // Neither a click nor the Tab key can give the button the focus, which is what keeps the
  // keyboard in the text box.
  EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(button->text().isEmpty()) << "no caption";
  // An ampersand in a caption would also give a button a shortcut, so this goes together with the
  // empty text above.
  EXPECT_TRUE(button->shortcut().isEmpty());
  EXPECT_TRUE(button->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Window, ButtonTest,
                         ::testing::Values(ButtonRow{"btnGeneration"}, ButtonRow{"btnCopier"}, ButtonRow{"btnHelp"},
                                           ButtonRow{"btnGo"}, ButtonRow{"btnQuitter"}),
                         [](const auto& info) { return std::string(info.param.name); });

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, HasItsCaptionFixedBlackClientAreaAndIcon) {
  TfrmMain& window = openWindow();
  EXPECT_EQ(window.objectName(), "frmMain");
  EXPECT_EQ(window.windowTitle(), "Le Jactomat Universel v1.0");
  EXPECT_EQ(window.size(), QSize(506, 416));
  EXPECT_EQ(window.minimumSize(), QSize(506, 416));
  // Minimum and maximum equal to the size itself: the user cannot resize the window, and the fixed
  // places of the controls stay right.
  EXPECT_EQ(window.maximumSize(), QSize(506, 416));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(window.font().family(), kSansFamily);
  EXPECT_EQ(window.font().pixelSize(), 11);
  for (const int size : {16, 32}) {
    // QIcon shrinks a picture to the size asked for but does not enlarge one, so an exact match
    // means that the icon holds a picture at least this large.
    EXPECT_EQ(window.windowIcon().pixmap(size, size).size(), QSize(size, size)) << size;
  }
  EXPECT_FALSE(window.windowIcon().availableSizes().isEmpty());
}

TEST_F(MainWindowTest, BevelIsALoweredOnePixelFrameWithNothingFilled) {
  TfrmMain& window = openWindow();
  EXPECT_EQ(window.bvl->geometry(), QRect(16, 56, 473, 133));
  // Draws the window and its children into an image, from which single pixels are read below.
  const QImage shot = window.grab().toImage();
  const QColor shadow(0xA0, 0xA0, 0xA0), highlight(0xFF, 0xFF, 0xFF);
  EXPECT_EQ(shot.pixelColor(16, 120), shadow) << "left edge";
  EXPECT_EQ(shot.pixelColor(300, 56), shadow) << "top edge";
  // The last column is the left edge plus the width less one: 16 + 473 - 1 = 488. The bottom row
  // is found the same way: 56 + 133 - 1 = 188.
  EXPECT_EQ(shot.pixelColor(16 + 472, 120), highlight) << "right edge";
  EXPECT_EQ(shot.pixelColor(300, 56 + 132), highlight) << "bottom edge";
  // Clear of the labels: the widest designed one, Label3, ends at 32 + 394 = 426.
  EXPECT_EQ(shot.pixelColor(450, 70), QColor(Qt::black)) << "inside shows the window's black";
  // One pixel in from the corner on both sides, so a frame two pixels thick would fail here.
  EXPECT_EQ(shot.pixelColor(17, 57), QColor(Qt::black));
}

TEST_F(MainWindowTest, TextBoxIsAnEmptyWhiteSunkenBoxWithItsScrollBar) {
  TfrmMain& window = openWindow();
  QPlainTextEdit* box = window.mmoJact;
  EXPECT_TRUE(box->toPlainText().isEmpty());
  EXPECT_TRUE(box->verticalScrollBar()->isVisible()) << "even with nothing to scroll";
  EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
  EXPECT_EQ(box->frameShadow(), QFrame::Sunken);
  // Taken while the box is still empty, so no letter can cover the pixel read in the middle.
  const QImage shot = box->grab().toImage();
  EXPECT_EQ(shot.pixelColor(box->width() / 2, box->height() / 2), QColor(Qt::white));
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::black));
  QTest::keyClicks(box, "du texte");
  EXPECT_EQ(box->toPlainText(), "du texte") << "editable";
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

  // Tab must leave the box rather than type a tab into it; the text is compared again below to
  // prove it.
  QTest::keyClick(window.mmoJact, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window.GoWeb) << "Tab moves the focus on, to the browser's place";
  EXPECT_EQ(window.mmoJact->toPlainText(), "Bonjour\nchef");
  // From GoWeb the focus comes straight back: the two are the only stops, as the buttons refuse
  // the focus.
  QTest::keyClick(window.GoWeb, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact);
}

// A font the design asks for, the font expected in its place when it is missing, and whether that
// one has letters of equal width.
struct StandIn {
  QString family;
  QString standIn;  // installed by scripts/install-deps
  bool fixedPitch;
};

class FontStandInTest : public ::testing::TestWithParam<StandIn> {};

TEST_P(FontStandInTest, MissingDesignerFontGetsAFontOfTheSameKind) {
  const StandIn& row = GetParam();
  // Must come before the font is resolved, or the lookup below would not know the replacements.
  installFontStandIns();
  const QFontInfo info(windowFont(row.family, 13));
  // With the real font installed, no replacement takes place and the expectations below would not
  // apply.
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
