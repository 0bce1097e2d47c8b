// SPDX-License-Identifier: GPL-3.0-or-later
// The help button: the 55 lines of the built-in help, in Courier, with the insertion point at the end.
#include <gtest/gtest.h>

#include "generateur/author_site.h"
#include "generateur/help_text.h"
#include <QTest>

#include "test_support.h"
#include "generateur/window_fonts.h"

namespace jactomat::testing {
namespace {

using HelpTest = WindowTest;

QString address() { return QString::fromStdString(authorAddress()); }

TEST_F(HelpTest, ReplacesTheBoxWithTheFiftyFiveLinesAndPutsTheInsertionPointAtTheEnd) {
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "texte tape");

  click(window.btnHelp);
  const QStringList lines = helpLines(address());
  ASSERT_EQ(lines.size(), 55);
  EXPECT_EQ(window.mmoJact->toPlainText(), lines.join('\n') + '\n') << "each line ends with a line break";
  EXPECT_TRUE(window.mmoJact->textCursor().atEnd());
  EXPECT_EQ(window.mmoJact->font().family(), kCourierFamily);
  EXPECT_EQ(window.mmoJact->font().pixelSize(), 13);
  EXPECT_FALSE(window.mmoJact->isReadOnly());
}

TEST_F(HelpTest, ClickingTwiceShowsItOnce) {
  TfrmMain& window = openWindow();
  click(window.btnHelp);
  const QString once = window.mmoJact->toPlainText();
  click(window.btnHelp);
  EXPECT_EQ(window.mmoJact->toPlainText(), once);
}

TEST(HelpText, KeepsItsLinesToTheLetter) {
  const QStringList lines = helpLines(address());
  const std::vector<std::pair<int, QString>> exact = {
      {1, "********************************************"},
      {2, "*  Aide en Ligne du Jactoat Universel 1.0  *"},
      {5, ""},
      {10, "Les boutons ci-dessous permettent respectivement (de gauche à droite) :"},
      {23, "- Créer autant de Sections que votre Jacts contiendra de parties, par exemple "},
      {24, "     [Section 1]"},
      {34, "    [Section 1]"},
      {41, " Remarques : "},
      {45, " - Lorsque vous avez fini de remplir chaque section, enregistrez le fichier Jactomat.ini  dans le même "
           "répertoire que Jactomat.exe"},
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

INSTANTIATE_TEST_SUITE_P(Window, FramedAddressTest,
                         ::testing::Values(FrameCase{8, 44}, FrameCase{27, 44}, FrameCase{34, 44},
                                           FrameCase{35, 46}, FrameCase{60, 71}));

TEST(HelpText, TheBuiltInAddressFitsTheFrame) {
  EXPECT_EQ(framedAddressLine(address()).size(), kHelpFrameWidth);
}

}  // namespace
}  // namespace jactomat::testing
