// SPDX-License-Identifier: GPL-3.0-or-later
// The copy button: the box's text goes to the clipboard with its hard line breaks only, and its rows,
// as the box shows them, to jact.txt in the window's folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "generateur/author_site.h"
#include "saving/banner.h"
#include "generateur/displayed_rows.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace jactomat::testing {
namespace {

using CopyTest = WindowTest;

// With a single phrase in each section there is nothing to choose between, so the generated text
// is known in advance: " Le chef a toujours raison.", with a space before each fragment.
const std::string kThreeSections =
    "[Section 1]\r\np1=Le chef\r\n[Section 2]\r\np1=a toujours\r\n[Section 3]\r\np1=raison.\r\n";

// Built from the author's host and the fixture's fixed year, so the expected bytes do not change
// with the date of the run.
std::string banner() { return saveFileBanner(authorHost(), WindowTest::kYear); }

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

TEST_F(CopyTest, PutsTheWholeTextOnTheClipboardWithItsHardLineBreaksOnly) {
  TfrmMain& window = openWindow();
  const QString paragraph = QString(u"Un long paragraphe que la boîte coupe en plusieurs rangées à l'écran. "_s).repeated(6);
  const QString text = paragraph + u"\n<b>une</b> *ligne* & co\n\n"_s + paragraph + u'\n';
  window.mmoJact->setPlainText(text);
  // Clears the way for the selection check below: nothing is selected before the click, so a full
  // selection afterwards is the button's doing.
  window.mmoJact->moveCursor(QTextCursor::End);
  // The text has five hard lines, counting the blank one and the empty one after the last break.
  // More than eight rows therefore proves that the box wrapped some of them, without which the
  // test would show nothing about soft breaks.
  ASSERT_GT(displayedRows(*window.mmoJact).size(), 8);
  // Something to replace: without it, text left by an earlier test could pass for a copy.
  QGuiApplication::clipboard()->setText(QStringLiteral("ancien contenu"));

  const auto boxes = boxesShownDuring([&] { click(window.btnCopier); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(clipboardText(), text);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"})
      << "no HTML or Markdown in the box's font";
  EXPECT_EQ(window.mmoJact->toPlainText(), text);
  // Compares lengths, not texts: Qt marks a paragraph break in a selection with U+2029 where the
  // text has a newline, one character for one.
  EXPECT_EQ(window.mmoJact->textCursor().selectedText().size(), text.size()) << "the whole text stays selected";
  EXPECT_EQ(QApplication::focusWidget(), window.mmoJact);
}

// French typography puts no-break spaces before « ; : ! ? » and inside « »: they reach the clipboard as
// they are, as they reach jact.txt; a line break typed with Shift+Enter reaches it as a line break.
TEST_F(CopyTest, TheClipboardGetsTheBoxsOwnCharacters) {
  TfrmMain& window = openWindow();
  window.mmoJact->setPlainText(u"\u00AB\u00A0Bonjour\u00A0!\u00A0\u00BB"_s);
  window.mmoJact->moveCursor(QTextCursor::End);
  // Qt stores this break as a line separator, U+2028, inside the same paragraph, unlike the plain
  // Enter further down. Both must come out as a newline on the clipboard and as CR LF in the file.
  QTest::keyClick(window.mmoJact, Qt::Key_Return, Qt::ShiftModifier);
  // As an input method types them; U+202F, a narrow no-break space, has no Windows-1252 byte.
  window.mmoJact->insertPlainText(u"Fin\u00A0; vraiment\u202F?"_s);
  QTest::keyClick(window.mmoJact, Qt::Key_Return);
  QTest::keyClicks(window.mmoJact, "Suite");

  click(window.btnCopier);
  EXPECT_EQ(clipboardText(), u"\u00AB\u00A0Bonjour\u00A0!\u00A0\u00BB\nFin\u00A0; vraiment\u202F?\nSuite"_s);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
  // The literal is cut before "Bonjour" because B is a hexadecimal digit and would be read as part
  // of the escape. Of the two question marks at the end of the second row, the first replaces
  // U+202F and the second is the one typed.
  EXPECT_EQ(readBytes(folder_ / "jact.txt"), banner() + "\xAB\xA0" "Bonjour\xA0!\xA0\xBB\r\nFin\xA0; vraiment??\r\nSuite\r\n");
}

TEST_F(CopyTest, SavesTheRowsAsShownAfterTheBannerThenOnlyTheRows) {
  writePhraseFile(kThreeSections);
  TfrmMain& window = openWindow();
  window.mmoJact->setPlainText(u"Café crème € œuf\n\tΩmega 😀\n\ndernière\n"_s);
  click(window.btnCopier);
  // The file is in Windows-1252: the euro sign is 0x80 and the œ 0x9C. Characters without a byte
  // there become one question mark each, even the emoji, which takes two units in a QString. The
  // blank row in the middle is kept, but the text's final newline adds no empty row at the end.
  const std::string rows = "Caf\xE9 cr\xE8me \x80 \x9C" "uf\r\n\t?mega ?\r\n\r\nderni\xE8re\r\n";
  EXPECT_EQ(readBytes(folder_ / "jact.txt"), banner() + rows);
  EXPECT_NE(banner().find("2026-2031"), std::string::npos) << "the rights notice ends at the window's year";

  click(window.btnGeneration);
  click(window.btnCopier);
  // The generated text took the place of the old one in the box, but the file grew: the second
  // save adds its row after the first ones and does not repeat the banner.
  EXPECT_EQ(readBytes(folder_ / "jact.txt"), banner() + rows + " Le chef a toujours raison.\r\n");
  EXPECT_EQ(clipboardText(), " Le chef a toujours raison.");
}

TEST_F(CopyTest, AGeneratedTextIsSavedRowByRowAndCopiedAsOneLine) {
  std::string phrases;
  // Thirty fragments make one paragraph long enough to wrap several times. They hold only ASCII,
  // so the UTF-8 bytes compared below are also the Windows-1252 ones.
  for (int i = 1; i <= 30; ++i) {
    phrases += "[Section " + std::to_string(i) + "]\r\np1=morceau " + std::to_string(i) + " d'une phrase sans fin,\r\n";
  }
  writePhraseFile(phrases);
  TfrmMain& window = openWindow();
  click(window.btnGeneration);
  click(window.btnCopier);

  const QStringList shown = displayedRows(*window.mmoJact);
  ASSERT_GT(shown.size(), 5);
  EXPECT_EQ(readBytes(folder_ / "jact.txt"), banner() + shown.join(u"\r\n"_s).toStdString() + "\r\n");
  // Joined with nothing in between, the rows give the whole text back, so the space at which a row
  // wraps must stay in one of them.
  EXPECT_EQ(clipboardText(), shown.join(QString()));
  EXPECT_FALSE(clipboardText().contains(u'\n'));
}

// Soft hyphens take no room on screen: two fragments of 2,047 of them and a visible end make one row of
// 4,109 characters, more than a row of jact.txt holds. The rest goes on in the next row.
TEST_F(CopyTest, ARowLongerThan4096CharactersGoesOnInTheNextRowsToTheLastCharacter) {
  const std::string softHyphens(2047, '\xAD');
  writePhraseFile("[Section 1]\r\np1=" + softHyphens + "\r\n[Section 2]\r\np1=" + softHyphens +
                  "\r\n[Section 3]\r\np1=FIN VISIBLE.\r\n");
  TfrmMain& window = openWindow();
  click(window.btnGeneration);
  click(window.btnCopier);

  const std::string text = " " + softHyphens + " " + softHyphens + " FIN VISIBLE.";
  const std::string saved = readBytes(folder_ / "jact.txt");
  ASSERT_TRUE(saved.starts_with(banner()));
  std::string joined;
  std::size_t rowCount = 0;
  // Walks the rows after the banner: finds the next line end, checks the length before it, then
  // moves past its two bytes. The pieces are joined without their line ends, so that only the
  // breaks differ from the text.
  for (std::size_t start = banner().size(); start < saved.size(); ++rowCount) {
    const std::size_t end = saved.find("\r\n", start);
    // Must stop the test: with no line end found, adding 2 would wrap round to 1 and the loop
    // would start over near the beginning of the file.
    ASSERT_NE(end, std::string::npos) << "the last row has no line end";
    EXPECT_LE(end - start, 4096u) << "row " << rowCount;
    joined += saved.substr(start, end - start);
    start = end + 2;
  }
  // 4,109 characters cannot fit in one row of 4,096, so a single row would mean that the limit was
  // not applied or the text was cut.
  EXPECT_GE(rowCount, 2u);
  EXPECT_EQ(joined, text) << "every character saved, in order";
  EXPECT_TRUE(saved.ends_with("FIN VISIBLE.\r\n"));
}

TEST_F(CopyTest, AnEmptyBoxSavesTheBannerOnly) {
  TfrmMain& window = openWindow();
  click(window.btnCopier);
  // An empty box counts as no rows, not as one blank row: no line end follows the banner.
  EXPECT_EQ(readBytes(folder_ / "jact.txt"), banner());
}

struct FailureCase {
  const char* name;
  // Makes the save to `file` fail; returns what must live as long as the failure, or nullptr when the
  // failure cannot be had here.
  std::function<std::shared_ptr<void>(const std::filesystem::path& file)> spoil;
  QString shown;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

// Runs the same steps for each way of failing: spoil the file, click, read the report, then remove
// the obstacle and click again.
class CopyFailureTest : public WindowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CopyFailureTest, IsReportedTheTextStaysAndTheNextClickSaves) {
  TfrmMain& window = openWindow();
  const QString text = QStringLiteral("Un texte \u00E0 ne pas perdre.\nSur deux lignes.");
  window.mmoJact->setPlainText(text);
  const std::filesystem::path saveFile = folder_ / "jact.txt";
  // Kept until the end of the test, since the failure may last only as long as this object does.
  const auto spoiled = GetParam().spoil(saveFile);
  if (!spoiled) GTEST_SKIP() << "this failure needs root's rights";

  const auto boxes = boxesShownDuring([&] { click(window.btnCopier); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Jactomat Universel");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, GetParam().shown);
  // The clipboard gets the text even when the file cannot be written, so the user still has a
  // copy.
  EXPECT_EQ(clipboardText(), text);
  EXPECT_EQ(window.mmoJact->toPlainText(), text);

  // Takes away whatever stands at the path, be it a folder, a pipe or a symbolic link; a link is
  // removed itself, without touching what it points to.
  std::filesystem::remove_all(saveFile);
  EXPECT_TRUE(boxesShownDuring([&] { click(window.btnCopier); }).empty());
  // The file starts with the banner and holds the text once: the failed attempt left nothing that
  // the second click would add to.
  EXPECT_EQ(readBytes(saveFile), banner() + "Un texte \xE0 ne pas perdre.\r\nSur deux lignes.\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Window, CopyFailureTest,
    ::testing::Values(
        FailureCase{"FolderInTheWay",
                    [](const auto& file) {
                      std::filesystem::create_directory(file);
                      // Nothing has to live on, as the folder stays by itself; the pointer only
                      // has to be non-null, because null would skip the test.
                      return std::make_shared<int>();
                    },
                    u"Accès au fichier refusé."_s},
        FailureCase{"NotAFile",
                    [](const auto& file) {
                      ::mkfifo(file.c_str(), 0644);
                      // The same kind of token as for the folder: the pipe stays at the path until
                      // the test removes it.
                      return std::make_shared<int>();
                    },
                    u"Accès au fichier refusé."_s},
        FailureCase{"DiskFull",
                    [](const auto& file) -> std::shared_ptr<void> {
                      auto disk = std::make_shared<FullDisk>();
                      // Null tells the test to skip this case where the full disk cannot be set
                      // up.
                      if (!disk->available()) return nullptr;
                      // The save goes through the link and so lands on the full disk, although its
                      // path is still in the window's folder.
                      std::filesystem::create_symlink(disk->file(), file);
                      // The pointer loses its type but keeps its deleter, so the disk is still
                      // properly destroyed when the test lets go of it.
                      return disk;
                    },
                    u"Erreur E/S 112."_s}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat::testing
