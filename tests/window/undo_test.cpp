// SPDX-License-Identifier: GPL-3.0-or-later
// The box's own undo: generate and help replace its text as one edit that Ctrl+Z takes back and
// Ctrl+Shift+Z or Ctrl+Y brings again; a copy leaves the history alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <memory>

#include "test_support.h"

namespace jactomat::testing {
namespace {

// Types into the box with simulated keys, lets a button act on it, then compares the text, the
// undo menu entry and the document's step counts with what they were before. Each test writes its
// phrase file, opens a window over it and works on that window's box. One parameterised scenario
// runs for both generate and help; the others chain replacements, copy, or look at the caret and
// scroll position.
const std::string kPhraseFile = "[Section 1]\r\np1=Le chef\r\n[Section 2]\r\np1=a raison.\r\n";

// Builds a fresh standard context menu and finds the undo action by its object name, so a
// translated label does not matter. The caller owns that menu, hence the unique_ptr. A missing
// action counts as disabled.
bool undoEnabledInTheBoxMenu(QPlainTextEdit& box) {
  const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
  const auto* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
  return undo != nullptr && undo->isEnabled();
}

struct ReplacingCase {
  const char* name;
  // A pointer to member, because the table is built before there is a window; the test applies it
  // to its own window.
  SpeedButton* TfrmMain::*button;
};

void PrintTo(const ReplacingCase& row, std::ostream* out) { *out << row.name; }

class UndoTest : public WindowTest, public ::testing::WithParamInterface<ReplacingCase> {};

TEST_P(UndoTest, TheReplacementIsOneEditThatCtrlZUndoesAndCtrlShiftZOrCtrlYRedoes) {
  writePhraseFile(kPhraseFile);
  TfrmMain& window = openWindow();
  QPlainTextEdit* box = window.mmoJact;
  QTest::keyClicks(box, "Mon brouillon");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, "tape ici");
  // Two lines, typed in three runs of keys: one undo must bring all of it back, not just the last
  // run.
  const QString typed = box->toPlainText();

  click(window.*GetParam().button);
  const QString replaced = box->toPlainText();
  // Stops here if nothing was replaced, since the undo and redo comparisons below could then pass
  // without proving anything.
  ASSERT_NE(replaced, typed);
  EXPECT_TRUE(undoEnabledInTheBoxMenu(*box)) << "\"Annuler\" in the box's menu";

  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->toPlainText(), typed) << "one Ctrl+Z brings the typed text back whole";
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(box->toPlainText(), replaced);
  // The redo above has used up the redo step, so undo once more to give Ctrl+Y something to bring
  // back.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(box->toPlainText(), replaced);
  // The simulated keys go straight to the box whatever has the focus, so the focus needs its own
  // check.
  EXPECT_EQ(QApplication::focusWidget(), box);
}

INSTANTIATE_TEST_SUITE_P(Window, UndoTest,
                         ::testing::Values(ReplacingCase{"Generate", &TfrmMain::btnGeneration},
                                           ReplacingCase{"Help", &TfrmMain::btnHelp}),
                         [](const auto& info) { return std::string(info.param.name); });

using UndoHistoryTest = WindowTest;

// The texts run "a moi", generated, help. The first Ctrl+Z goes from help to generated, the second
// from generated to "a moi".
TEST_F(UndoHistoryTest, EachReplacementIsUndoneInTurnBackToTheTypedText) {
  writePhraseFile(kPhraseFile);
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "a moi");
  click(window.btnGeneration);
  const QString generated = window.mmoJact->toPlainText();
  click(window.btnHelp);

  QTest::keyClick(window.mmoJact, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.mmoJact->toPlainText(), generated);
  QTest::keyClick(window.mmoJact, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.mmoJact->toPlainText(), "a moi");
}

TEST_F(UndoHistoryTest, ACopyChangesNothingInTheHistory) {
  writePhraseFile(kPhraseFile);
  TfrmMain& window = openWindow();
  click(window.btnCopier);
  EXPECT_FALSE(window.mmoJact->document()->isUndoAvailable()) << "a copy of an empty box";
  EXPECT_FALSE(undoEnabledInTheBoxMenu(*window.mmoJact));

  QTest::keyClicks(window.mmoJact, "a moi");
  click(window.btnGeneration);
  // Taken after the generate and before the copy: an edit made by the copy would change this
  // count, and an undo would leave a redo step.
  const int steps = window.mmoJact->document()->availableUndoSteps();
  click(window.btnCopier);
  EXPECT_EQ(window.mmoJact->document()->availableUndoSteps(), steps);
  EXPECT_FALSE(window.mmoJact->document()->isRedoAvailable());
  QTest::keyClick(window.mmoJact, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.mmoJact->toPlainText(), "a moi") << "the first Ctrl+Z after the copy undoes the generate";
}

// The window shows a new text as it always did: the caret at its start and the box at its top; the
// help at its top, with the caret after its last line.
TEST_F(UndoHistoryTest, TheCaretStandsWhereItDidBeforeTheBoxKeptItsHistory) {
  std::string phrases;
  for (int i = 1; i <= 60; ++i)
    phrases += "[Section " + std::to_string(i) + "]\r\np1=un morceau de phrase assez long,\r\n";
  writePhraseFile(phrases);
  TfrmMain& window = openWindow();
  QTest::keyClicks(window.mmoJact, "fin du brouillon");

  click(window.btnGeneration);
  EXPECT_EQ(window.mmoJact->textCursor().position(), 0);
  EXPECT_FALSE(window.mmoJact->textCursor().hasSelection());
  EXPECT_EQ(window.mmoJact->verticalScrollBar()->value(), 0) << "the start in view";
  // Without a scroll range the value would be 0 wherever the caret went, and the check above would
  // mean nothing.
  ASSERT_GT(window.mmoJact->verticalScrollBar()->maximum(), 0) << "a text longer than the box";

  click(window.btnHelp);
  EXPECT_TRUE(window.mmoJact->textCursor().atEnd());
  EXPECT_EQ(window.mmoJact->verticalScrollBar()->value(), 0) << "the start in view";
}

}  // namespace
}  // namespace jactomat::testing
