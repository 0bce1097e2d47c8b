// SPDX-License-Identifier: GPL-3.0-or-later
// The help button: the 55 lines of the built-in help, in Courier, its top in view and the insertion
// point at its end; line 45 names the folder the program works in, the home folder written "~".
#include <gtest/gtest.h>

#include "generateur/author_site.h"
#include "generateur/help_text.h"
#include <QScrollBar>
#include <QTest>

#include "test_support.h"
#include "generateur/window_fonts.h"

using namespace Qt::StringLiterals;

namespace jactomat::testing {
namespace {

using HelpTest = WindowTest;

QString address() { return QString::fromStdString(authorAddress()); }

// The line ends with a blank, so the tests can append the folder directly.
const QString kLine45 = QStringLiteral(
    " - Lorsque vous avez fini de remplir chaque section, enregistrez le fichier jactomat.ini  dans le dossier ");

// The help's lines as the box holds them, without the empty row after the last line break.
QStringList boxLines(const TfrmMain& window) {
  // Splitting gives one entry more than there are lines, because the text ends with a line break.
  // That empty entry is checked and then removed, so line n of the help is at index n - 1.
  QStringList lines = window.mmoJact->toPlainText().split(u'\n');
  EXPECT_EQ(lines.last(), QString()) << "the last line ends with a line break";
  lines.removeLast();
  return lines;
}

TEST_F(HelpTest, ReplacesTheBoxWithTheFiftyFiveLinesItsTopInViewTheInsertionPointAtTheEnd) {
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "texte tape");

  click(window.btnHelp);
  // The box gets time to handle its events, so that the scroll position is read after it has
  // settled.
  QTest::qWait(50);
  const QStringList lines = helpLines(address(), QString::fromStdString(folder_.string()));
  ASSERT_EQ(lines.size(), 55);
  EXPECT_EQ(window.mmoJact->toPlainText(), lines.join('\n') + '\n') << "each line ends with a line break";
  EXPECT_TRUE(window.mmoJact->textCursor().atEnd());
  EXPECT_GT(window.mmoJact->verticalScrollBar()->maximum(), 0) << "the help is longer than the box";
  EXPECT_EQ(window.mmoJact->verticalScrollBar()->value(), 0) << "the first line in view";
  // Both rectangles are in viewport coordinates. The insertion point at the end must lie outside
  // the visible part, which shows that placing it there did not scroll the box down.
  EXPECT_FALSE(window.mmoJact->viewport()->rect().intersects(window.mmoJact->cursorRect()));
  EXPECT_EQ(window.mmoJact->font().family(), kCourierFamily);
  EXPECT_EQ(window.mmoJact->font().pixelSize(), 13);
  EXPECT_FALSE(window.mmoJact->isReadOnly());
}

TEST_F(HelpTest, NamesTheFolderTheWindowWorksInWithTheHomeFolderWrittenTilde) {
  const std::filesystem::path jactomat = folder_ / "Documents" / "Jactomat";
  std::filesystem::create_directories(jactomat);
  // The test's own folder serves as the home folder, so its whole path shrinks to "~" and the
  // expected line does not depend on where the test runs.
  home_ = folder_;
  TfrmMain& window = openWindow(jactomat);
  click(window.btnHelp);
  EXPECT_EQ(boxLines(window).value(44), kLine45 + "~/Documents/Jactomat");
}

// A folder too long for a row of the box is named whole over several rows; a newline in its name
// does not cut the help.
TEST_F(HelpTest, ALongOrOddFolderNameStaysWholeOnLineFortyFive) {
  std::filesystem::path deep = folder_;
  // Twelve folders of 200 letters, from a to l, give 2400 characters before the slashes are
  // counted. Each name stays below the usual limit of 255 bytes for a single file name, so the
  // length has to come from nesting.
  for (int i = 0; i < 12; ++i) deep /= std::string(200, static_cast<char>('a' + i));
  deep /= "fin\nde ligne";
  std::filesystem::create_directories(deep);
  TfrmMain& window = openWindow(deep);
  click(window.btnHelp);
  const QStringList lines = boxLines(window);
  ASSERT_EQ(lines.size(), 55);
  QString shown = QString::fromStdString(deep.string());
  shown.replace(u'\n', QChar::ReplacementCharacter);
  EXPECT_EQ(lines[44], kLine45 + shown);
  EXPECT_GT(shown.size(), 2400);
  // The lines after the folder must keep their places, which shows that the long name pushed
  // nothing down.
  EXPECT_EQ(lines[45], QString());
  EXPECT_EQ(lines[46], " - Il ne vous reste plus qu'à générer vos propres jacts dans le jactomat");
  EXPECT_EQ(window.mmoJact->verticalScrollBar()->value(), 0);
}

TEST_F(HelpTest, ClickingTwiceShowsItOnce) {
  TfrmMain& window = openWindow();
  click(window.btnHelp);
  // The text after the first click is the reference: the second click must replace it, not append
  // to it.
  const QString once = window.mmoJact->toPlainText();
  click(window.btnHelp);
  EXPECT_EQ(window.mmoJact->toPlainText(), once);
}

TEST(HelpText, KeepsItsLinesToTheLetterButTheThreeThatNameFiles) {
  const QStringList lines = helpLines(address(), "~/Documents/Jactomat");
  const std::vector<std::pair<int, QString>> exact = {
      {1, "********************************************"},
      {2, "*  Aide en Ligne du Jactoat Universel 1.0  *"},
      {5, ""},
      {10, "Les boutons ci-dessous permettent respectivement (de gauche à droite) :"},
      {11, "- de générer un Jact"},
      {12, "- de sauvegarder ce Jact dans le fichier jact.txt"},
      {20, "Le jactomat Universel vous permet de créer ou d'adapter vos propres jacts."},
      {21, "Pour cela il vous suffit d'éditer le fichier jactomat.ini (ou de le créer) et de le renseigner de la "
           "manière suivante :"},
      {23, "- Créer autant de Sections que votre Jacts contiendra de parties, par exemple "},
      {24, "     [Section 1]"},
      {34, "    [Section 1]"},
      {41, " Remarques : "},
      {45, " - Lorsque vous avez fini de remplir chaque section, enregistrez le fichier jactomat.ini  dans le dossier "
           "~/Documents/Jactomat"},
      {54, "Si vous crééz votre propre fichier jactomat.ini, vous vous engagez moralement à en envoyer une copie à "
           "l'auteur -email disponible sur son site- qui retiendra les meilleurs et les laissera à disposition pour "
           "tous sur son site."},
      {55, "N'hésitez pas à transformer votre jactomat en Outragomat, Harangomat ou autre Rimomat."},
  };
  for (const auto& [number, text] : exact) EXPECT_EQ(lines[number - 1], text) << "line " << number;
  EXPECT_EQ(lines[2], framedAddressLine(address()));
}

struct FrameCase {
  int addressLength;
  int lineLength;
};

class FramedAddressTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FramedAddressTest, FramesTheAddressToFortyFourCharactersWhenItFits) {
  const QString host(GetParam().addressLength - 7, u'x');
  const QString addressText = "http://" + host;
  const QString line = framedAddressLine(addressText);
  EXPECT_EQ(line.size(), GetParam().lineLength);
  EXPECT_TRUE(line.startsWith("*        " + addressText)) << line.toStdString();
  EXPECT_TRUE(line.endsWith(u'*'));
}

// The star and eight blanks before the address take 9 characters and the closing star 1, so 34
// characters fill the 44 exactly. From 35 on the line grows, with one character between the
// address and the star: 9 + 35 + 1 + 1 = 46, and 9 + 60 + 1 + 1 = 71.
INSTANTIATE_TEST_SUITE_P(Window, FramedAddressTest,
                         ::testing::Values(FrameCase{8, 44}, FrameCase{27, 44}, FrameCase{34, 44},
                                           FrameCase{35, 46}, FrameCase{60, 71}));

struct FolderCase {
  const char* name;
  std::string folder;
  std::string home;
  QString shown;
};

void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }

class FolderAsShownTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderAsShownTest, WritesTheHomeFolderTildeAndAnyOtherWhole) {
  EXPECT_EQ(folderAsShown(GetParam().folder, GetParam().home), GetParam().shown);
}

// The home folder counts only as whole path components: /home/al is the start of the text
// /home/alice but not its parent. An empty home, a relative one or "/" leaves the folder whole.
// The bytes E2 80 A8 are the single character U+2028 and give one U+FFFD. The literal is split
// before "d" because d is a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Window, FolderAsShownTest,
    ::testing::Values(
        FolderCase{"UnderHome", "/home/al/Documents/Jactomat", "/home/al", "~/Documents/Jactomat"},
        FolderCase{"HomeItself", "/home/al", "/home/al", "~"},
        FolderCase{"HomeWithATrailingSlash", "/home/al/Jactomat", "/home/al/", "~/Jactomat"},
        FolderCase{"HomeIsAPrefixOfTheName", "/home/alice/Jactomat", "/home/al", "/home/alice/Jactomat"},
        FolderCase{"OutsideHome", "/srv/jeux/Jactomat", "/home/al", "/srv/jeux/Jactomat"},
        FolderCase{"HomeUnder", "/home", "/home/al", "/home"},
        FolderCase{"NoHome", "/home/al/Jactomat", "", "/home/al/Jactomat"},
        FolderCase{"RelativeHome", "/home/al/Jactomat", "home/al", "/home/al/Jactomat"},
        FolderCase{"RootAsHome", "/usr/games", "/", "/usr/games"},
        FolderCase{"RootItself", "/", "/", "/"},
        FolderCase{"Accents", "/home/élise/Écrits", "/home/élise", u"~/Écrits"_s},
        FolderCase{"NotUtf8", "/srv/caf\xE9", "/home/al", u"/srv/caf\uFFFD"_s},
        FolderCase{"ControlCharacters", "/home/al/a\nb\tc\xE2\x80\xA8" "d", "/home/al", u"~/a\uFFFDb\uFFFDc\uFFFDd"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// A longer address would push the closing star out of line, as the cases of 35 and 60 characters
// show, so the address built into the program is checked here too.
TEST(HelpText, TheBuiltInAddressFitsTheFrame) {
  EXPECT_EQ(framedAddressLine(address()).size(), kHelpFrameWidth);
}

}  // namespace
}  // namespace jactomat::testing
