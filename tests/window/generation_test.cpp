// SPDX-License-Identifier: GPL-3.0-or-later
// The generate button: a new text from the phrase file, shown as the file's encoding means it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <sstream>

#include "generateur/author_site.h"
#include "saving/banner.h"
#include "checker/check_command.h"
#include "generateur/displayed_rows.h"
#include "test_support.h"
#include "core/text_encoding.h"
#include "generateur/window_fonts.h"

using namespace Qt::StringLiterals;

namespace jactomat::testing {
namespace {

using GenerationTest = WindowTest;

// With one fragment per section only one text can come out, so the tests can compare it exactly.
// Each part is shown with a blank before it, the first one too.
const std::string kThreeSections =
    "[Section 1]\r\np1=Le chef\r\n[Section 2]\r\np1=a toujours\r\n[Section 3]\r\np1=raison.\r\n";

TEST_F(GenerationTest, ReplacesWhateverTheBoxHeldWithOnePartPerSection) {
  // The phrase file has to exist before the window is opened, because the sections are counted
  // when the window is created.
  writePhraseFile(kThreeSections);
  TfrmMain& window = openWindow();
  EXPECT_EQ(window.NbSections, 3);
  QTest::keyClicks(window.mmoJact, "mon brouillon");

  click(window.btnGeneration);
  EXPECT_EQ(window.mmoJact->toPlainText(), " Le chef a toujours raison.");
  click(window.btnGeneration);
  EXPECT_EQ(window.mmoJact->toPlainText(), " Le chef a toujours raison.") << "replaced, not appended";
}

TEST_F(GenerationTest, CountsTheSectionsOnceWhenTheWindowIsCreated) {
  writePhraseFile("[Section 1]\r\np1=Un\r\n[Section 2]\r\np1=deux\r\n");
  TfrmMain& window = openWindow();
  // The file now has three sections, but the window still counts two. The new fragments of the
  // first two are used and "cinq" is left out.
  writePhraseFile("[Section 1]\r\np1=Trois\r\n[Section 2]\r\np1=quatre,\r\n[Section 3]\r\np1=cinq\r\n");

  click(window.btnGeneration);
  EXPECT_EQ(window.NbSections, 2);
  EXPECT_EQ(window.mmoJact->toPlainText(), " Trois quatre,") << "the file is read anew, the count is not";
}

TEST_F(GenerationTest, WithoutPhraseFileEachClickEmptiesTheBox) {
  TfrmMain& window = openWindow();
  EXPECT_EQ(window.NbSections, 0);
  // The first click has typed text to remove and the second finds the box already empty; both must
  // end with an empty box.
  QTest::keyClicks(window.mmoJact, "texte tape");
  click(window.btnGeneration);
  EXPECT_TRUE(window.mmoJact->toPlainText().isEmpty());
  click(window.btnGeneration);
  EXPECT_TRUE(window.mmoJact->toPlainText().isEmpty());
}

TEST_F(GenerationTest, AfterTheHelpTheTextComesBackInComicSans) {
  writePhraseFile(kThreeSections);
  TfrmMain& window = openWindow();
  click(window.btnHelp);
  // If the help had not switched the font to Courier, the check after the next click would not
  // show that generating changes it back.
  ASSERT_EQ(window.mmoJact->font().family(), kCourierFamily);

  click(window.btnGeneration);
  EXPECT_EQ(window.mmoJact->font().family(), "Comic sans MS");
  EXPECT_EQ(window.mmoJact->font().pixelSize(), 13) << "size untouched";
  EXPECT_EQ(window.mmoJact->toPlainText(), " Le chef a toujours raison.");
}

struct EncodingCase {
  const char* name;
  std::string fragment;
  QString shown;
};

void PrintTo(const EncodingCase& row, std::ostream* out) { *out << row.name; }

class GenerationEncodingTest : public WindowTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(GenerationEncodingTest, ShowsTheBytesAsTheFileMeansThem) {
  // The fragment goes into the file byte for byte, with no conversion, so each case decides the
  // encoding of the whole file through its own bytes.
  writePhraseFile("[Section 1]\r\np1=" + GetParam().fragment + "\r\n");
  TfrmMain& window = openWindow();
  click(window.btnGeneration);
  EXPECT_EQ(window.mmoJact->toPlainText(), " " + GetParam().shown);
}

// In the mixed case C3 A9 alone would be a UTF-8 é, but the E9 at the end is not valid UTF-8. The
// whole file is then read as Windows-1252, where C3 and A9 are two characters, Ã and ©. The ASCII
// case shows that tags stay plain text.
INSTANTIATE_TEST_SUITE_P(
    Window, GenerationEncodingTest,
    ::testing::Values(EncodingCase{"Windows1252", "Caf\xE9 cr\xE8me \x80 \x9C" "uf", u"Café crème € œuf"_s},
                      EncodingCase{"Utf8", "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC", u"Café crème €"_s},
                      EncodingCase{"Ascii", "Plain <b>text</b>", u"Plain <b>text</b>"_s},
                      EncodingCase{"MixedIsWindows1252", "\xC3\xA9t\xE9", u"Ã©té"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// Window, clipboard, jact.txt and `jactomat-check --texts` agree on every text, in the two files where a
// guess made text by text went wrong: a UTF-8 file whose 2047-byte cut splits a character, and a file
// that mixes the two encodings (read as Windows-1252 throughout).
struct AgreementCase {
  const char* name;
  std::string file;
  QString shown;
};

void PrintTo(const AgreementCase& row, std::ostream* out) { *out << row.name; }

class AgreementTest : public WindowTest, public ::testing::WithParamInterface<AgreementCase> {};

TEST_P(AgreementTest, WindowClipboardSaveFileAndCheckerShowTheSameText) {
  writePhraseFile(GetParam().file);
  TfrmMain& window = openWindow();
  click(window.btnGeneration);
  // This one click fills the clipboard and writes jact.txt, and both are compared below.
  click(window.btnCopier);

  const QString shown = window.mmoJact->toPlainText();
  EXPECT_EQ(shown, GetParam().shown);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
  // The file differs from the clipboard in form: it starts with the banner, has a CRLF after each
  // displayed row and is written in Windows-1252. The clipboard holds the text without the breaks
  // made by wrapping.
  EXPECT_EQ(readBytes(folder_ / "jact.txt"), saveFileBanner(authorHost(), kYear) +
                                                 utf8ToWindows1252(displayedRows(*window.mmoJact).join(u"\r\n"_s).toStdString()) +
                                                 "\r\n");
  std::ostringstream out;
  std::ostringstream err;
  // The checker works in the same folder, so it reads the same phrase file, and its two streams
  // are caught here instead of reaching the console.
  const CommandContext checker{folder_, [] { return kClock; }, out, err};
  EXPECT_EQ(runCheckCommand({"--texts", "1"}, checker), 0) << err.str();
  // toStdString gives UTF-8, so the checker has to write UTF-8 whatever the encoding of the phrase
  // file.
  EXPECT_EQ(out.str(), shown.toStdString() + "\n");
}

// These are the five UTF-8 bytes of "été": C3 A9, t, C3 A9. Read as Windows-1252 they become the
// five characters "Ã©tÃ©".
const std::string kEte = "\xC3\xA9t\xC3\xA9";

// In the first case 2046 letters and the byte C3 fill the 2047 bytes, and A9 falls behind the cut.
// The half character is dropped, and the second section still reads as UTF-8. Judged by its own
// bytes, the cut text would look like Windows-1252 and end in Ã.
INSTANTIATE_TEST_SUITE_P(
    Window, AgreementTest,
    ::testing::Values(
        AgreementCase{"Utf8CutInsideACharacter",
                      "[Section 1]\r\np1=" + std::string(2046, 'x') + "\xC3\xA9\r\n[Section 2]\r\np1=" + kEte + "\r\n",
                      u" "_s + QString(2046, u'x') + u" été"_s},
        AgreementCase{"MixedEncodings", "[Section 1]\r\np1=" + kEte + "\r\n[Section 2]\r\np1=\xE9t\xE9\r\n",
                      u" Ã©tÃ© été"_s}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat::testing
