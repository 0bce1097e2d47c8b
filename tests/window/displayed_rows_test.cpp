// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the text box as it shows them: what a save writes, one entry per row on screen.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "generateur/author_site.h"
#include "generateur/displayed_rows.h"
#include "generateur/help_text.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace jactomat::testing {
namespace {

using DisplayedRowsTest = WindowTest;

// A phrase file of `sections` sections of one fragment each: a long text of ordinary words.
std::string longPhraseFile(int sections) {
  std::string file;
  for (int i = 1; i <= sections; ++i) {
    // The lone byte E9 followed by "r" is not valid UTF-8, so the file is read as Windows-1252 and
    // the byte shows as é. The generated text thus holds a non-ASCII letter in each of its parts.
    file += "[Section " + std::to_string(i) + "]\r\np1=le fragment num\xE9ro " + std::to_string(i) +
            " parle de choses et d'autres,\r\n";
  }
  return file;
}

// The viewport already leaves out the frame and the scroll bar; the document's margin is then
// taken off on both sides, which leaves the width a row of text can fill.
qreal availableWidth(const QPlainTextEdit& box) {
  return box.viewport()->width() - 2 * box.document()->documentMargin();
}

// Each row of one paragraph fits the box, and none could have taken the next row's first word: the
// rows are broken where the box breaks them, at its width and in its font.
void expectWrappedAtTheBoxWidth(const QPlainTextEdit& box, const QStringList& paragraphRows) {
  const QFontMetricsF metrics(box.font());
  const qreal width = availableWidth(box);
  for (qsizetype i = 0; i < paragraphRows.size(); ++i) {
    // The blanks at a wrap stay at the end of the upper row and may hang past the edge, so they
    // are cut before measuring. Only what is visible has to fit.
    const QString shown = QString(paragraphRows[i]).remove(QRegularExpression(QStringLiteral(" +$")));
    EXPECT_LE(metrics.horizontalAdvance(shown), width) << "row " << i << ": " << paragraphRows[i].toStdString();
    if (i + 1 < paragraphRows.size()) {
      // The text up to the first blank is the shortest piece that could have moved up. If the row
      // with that word added still fitted, the break would have come too early. The last row has
      // no successor and is only checked against the width.
      const QString nextWord = paragraphRows[i + 1].section(u' ', 0, 0);
      EXPECT_GT(metrics.horizontalAdvance(shown + u' ' + nextWord), width)
          << "row " << i << " could have held \"" << nextWord.toStdString() << "\"";
    }
  }
}

// The rows of each of `lines`, in order: as many rows as join back to the line. Fails when the rows do
// not give the lines, or give more than them.
std::vector<QStringList> rowsPerLine(const QStringList& rows, const QStringList& lines) {
  // Rows are taken until their joined length reaches that of the line. With rows "ab ", "cd", ""
  // and lines "ab cd", "", the first group is "ab ", "cd" and the second is the single empty row.
  std::vector<QStringList> groups;
  qsizetype next = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QStringList group;
    QString joined;
    // The body runs before the test, so an empty line still uses up its one empty row. A plain
    // while loop would give it none and shift each later group.
    do {
      // This check comes before the access, as rows[next] would otherwise read past the end. The
      // groups found so far are returned, so a caller that indexes them by line has to check their
      // number first.
      if (next == rows.size()) {
        ADD_FAILURE() << "the rows end before line " << i + 1;
        return groups;
      }
      group << rows[next];
      joined += rows[next++];
    } while (joined.size() < lines[i].size());
    // A function that returns a value cannot use the ASSERT macros, so a mismatch is recorded and
    // the grouping goes on with the next line.
    EXPECT_EQ(joined, lines[i]) << "line " << i + 1;
    groups.push_back(group);
  }
  EXPECT_EQ(next, rows.size()) << "rows after the last line";
  return groups;
}

TEST_F(DisplayedRowsTest, ALongGeneratedTextIsBrokenWhereTheBoxWrapsIt) {
  // Forty sections make one paragraph without a line break. Each break between rows is therefore a
  // wrap, and joining the rows with nothing between them has to give the text back.
  writePhraseFile(longPhraseFile(40));
  TfrmMain& window = openWindow();
  click(window.btnGeneration);
  const QString text = window.mmoJact->toPlainText();

  const QStringList rows = displayedRows(*window.mmoJact);
  EXPECT_GT(rows.size(), 10) << "more rows than the box shows at once";
  EXPECT_EQ(rows.join(QString()), text) << "the blank at each wrap ends the upper row";
  for (qsizetype i = 0; i + 1 < rows.size(); ++i) EXPECT_TRUE(rows[i].endsWith(u' ')) << "broken between words";
  // All rows go in as one paragraph, which is right only because the generated text holds no line
  // break. A row ended by a line break may well have had room for the next word.
  expectWrappedAtTheBoxWidth(*window.mmoJact, rows);
}

TEST_F(DisplayedRowsTest, TheHelpGivesItsFiftyFiveLinesTheWiderOnesOverSeveralRows) {
  TfrmMain& window = openWindow();
  click(window.btnHelp);
  const QStringList lines =
      helpLines(QString::fromStdString(authorAddress()), QString::fromStdString(folder_.string()));
  const QStringList rows = displayedRows(*window.mmoJact);
  EXPECT_GT(rows.size(), 55);

  const std::vector<QStringList> groups = rowsPerLine(rows, lines);
  // This has to stop the test on a mismatch, because the loop below reads groups[i] for each line
  // of the help.
  ASSERT_EQ(groups.size(), 55u) << "the empty row after the last line is left out";
  // The metrics are made after the click, since the help changes the box's font; taken earlier,
  // they would measure another one.
  const QFontMetricsF metrics(window.mmoJact->font());
  int widerLines = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const bool wider = metrics.horizontalAdvance(lines[i].trimmed()) > availableWidth(*window.mmoJact);
    widerLines += wider ? 1 : 0;
    // The check works both ways: a line wider than the box must be split, and a line that fits
    // must stay in one row.
    EXPECT_EQ(groups[i].size() > 1, wider) << "line " << i + 1;
    expectWrappedAtTheBoxWidth(*window.mmoJact, groups[i]);
  }
  // Without enough wide lines the loop would pass while hardly testing a wrap.
  EXPECT_GE(widerLines, 5);
}

TEST_F(DisplayedRowsTest, RowsScrolledOutOfViewCountAsTheyWouldBeShown) {
  TfrmMain& window = openWindow();
  QStringList lines;
  for (int i = 1; i <= 300; ++i) {
    lines << QStringLiteral("Ligne %1 : assez longue pour que la bo\u00EEte la coupe, en deux rang\u00E9es au moins, "
                            "ou en trois si sa police est \u00E9troite.")
                 .arg(i);
  }
  window.mmoJact->setPlainText(lines.join(u'\n'));
  // Pending events are handled first, so the box has done its own layout for what it shows before
  // the next check.
  QTest::qWait(0);
  // This is the premise of the test: block 150, counted from 0, has no laid-out lines yet.
  // displayedRows cannot just read the rows there and still has to give them as they would be
  // wrapped.
  ASSERT_EQ(window.mmoJact->document()->findBlockByNumber(150).layout()->lineCount(), 0)
      << "the box has not laid out the rows it has not shown";

  const QStringList rows = displayedRows(*window.mmoJact);
  for (const QStringList& group : rowsPerLine(rows, lines)) {
    EXPECT_GE(group.size(), 2);
    expectWrappedAtTheBoxWidth(*window.mmoJact, group);
  }
  EXPECT_EQ(window.mmoJact->toPlainText(), lines.join(u'\n')) << "the box is unchanged";
}

struct BreakCase {
  const char* name;
  QString text;
  QStringList rows;
};

// GoogleTest finds this by the type of its argument and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BreakCase& row, std::ostream* out) { *out << row.name; }

class LineBreakTest : public WindowTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(LineBreakTest, EachLineBreakStartsARowAndAnEmptyLastRowIsLeftOut) {
  TfrmMain& window = openWindow();
  window.mmoJact->setPlainText(GetParam().text);
  EXPECT_EQ(displayedRows(*window.mmoJact), GetParam().rows);
}

// Only one empty row is dropped at the end. "un" with two line breaks makes three lines, "un" and
// two empty ones, and keeps the first two; a single line break makes two empty lines and keeps
// one. U+2028 breaks a row just as a line feed does.
INSTANTIATE_TEST_SUITE_P(
    Window, LineBreakTest,
    ::testing::Values(BreakCase{"EmptyBox", "", {}}, BreakCase{"OneLine", "un", {"un"}},
                      BreakCase{"EndsWithALineBreak", "un\ndeux\n", {"un", "deux"}},
                      BreakCase{"EndsWithTwoLineBreaks", "un\n\n", {"un", ""}},
                      BreakCase{"OnlyALineBreak", "\n", {""}},
                      BreakCase{"EmptyLinesBetween", "\n\nun\n\n\ndeux", {"", "", "un", "", "", "deux"}},
                      BreakCase{"BlanksKept", "  un  \n\t", {"  un  ", "\t"}},
                      BreakCase{"LineSeparator", u"un\u2028deux\u2028"_s, {"un", "deux"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayedRowsTest, TypedLineBreaksStartNewRows) {
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "un");
  QTest::keyClick(window.mmoJact, Qt::Key_Return);
  QTest::keyClicks(window.mmoJact, "deux");
  // Shift with Return puts a line separator, U+2028, into the same paragraph instead of starting a
  // new one. It must still start a new row.
  QTest::keyClick(window.mmoJact, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(window.mmoJact, "trois");
  QTest::keyClick(window.mmoJact, Qt::Key_Return);
  EXPECT_EQ(displayedRows(*window.mmoJact), (QStringList{"un", "deux", "trois"}));
}

struct LongRowCase {
  const char* name;
  bool wrapped;  // the window's own wrapping, or none
  QString row;
  QStringList pieces;
};

void PrintTo(const LongRowCase& row, std::ostream* out) { *out << row.name; }

class LongRowTest : public WindowTest, public ::testing::WithParamInterface<LongRowCase> {};

TEST_P(LongRowTest, GoesOnInTheNextRowsAt4096CharactersEach) {
  TfrmMain& window = openWindow();
  // Without wrapping the box gives no break of its own, so the cuts at 4096 are the only ones
  // within the row.
  if (!GetParam().wrapped) window.mmoJact->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The extra line shows that a cut row ends at its own line break: "fin" gets a row to itself and
  // is not used to fill up the last piece.
  window.mmoJact->setPlainText(GetParam().row + QStringLiteral("\nfin"));
  EXPECT_EQ(displayedRows(*window.mmoJact), GetParam().pieces + QStringList{"fin"});
}

const QString kCombiningAcute(1, QChar(0x0301));
// This character lies above U+FFFF, so a QString holds it as two QChars.
const QString kEmoji = u"\U0001F600"_s;

// The limit counts whole code points, not QChars: 5000 emoji are 10000 QChars, and the first piece
// holds 4096 emoji in 8192 of them. In the last case e and 4095 accents make 4096, which leaves
// 905 of the 5000 accents. 8193 is twice 4096 and one more, hence the third row of a single
// letter.
INSTANTIATE_TEST_SUITE_P(
    Window, LongRowTest,
    ::testing::Values(
        LongRowCase{"WordInABoxWithoutWrapping", false, QString(5000, u'x'), {QString(4096, u'x'), QString(904, u'x')}},
        LongRowCase{"Exactly4096", false, QString(4096, u'y'), {QString(4096, u'y')}},
        LongRowCase{"ThreeRows", false, QString(8193, u'z'), {QString(4096, u'z'), QString(4096, u'z'), "z"}},
        LongRowCase{"SurrogatePairsNotSplit", false, kEmoji.repeated(5000),
                    {kEmoji.repeated(4096), kEmoji.repeated(904)}},
        // One letter under 5000 accents is one character on screen: the box cannot wrap it.
        LongRowCase{"UnbreakableCluster", true, u'e' + kCombiningAcute.repeated(5000),
                    {u'e' + kCombiningAcute.repeated(4095), kCombiningAcute.repeated(905)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat::testing
