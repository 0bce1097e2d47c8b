// SPDX-License-Identifier: GPL-3.0-or-later
#include "plain_text_box.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTextDocumentFragment>

#include <algorithm>

namespace jactomat {
namespace {

// The text of a selection as the clipboard gets it.
QString selectionAsPlainText(const QTextCursor& cursor) {
  // The raw text keeps every character; Qt's plain-text export would also turn no-break spaces into
  // spaces.
  QString text = cursor.selection().toRawText();
  for (QChar& c : text) {
    switch (c.unicode()) {
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
      case 0xFDD0:  // start and end of a frame, which a plain-text box never holds
      case 0xFDD1:
        c = u'\n';
        break;
      default:
        break;
    }
  }
  return text;
}

// While the program edits a box, the changes of its text and caret are kept from accessibility
// clients; everything else goes on to the handler that was in place, or to Qt's own.
const QObject* quietBox = nullptr;
QAccessible::UpdateHandler passedOnTo = nullptr;

bool isTextChange(QAccessible::Event type) {
  switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
      return true;
    default:
      return false;
  }
}

void keepQuietBoxChanges(QAccessibleEvent* event) {
  if (event->object() != nullptr && event->object() == quietBox && isTextChange(event->type())) return;
  if (passedOnTo != nullptr) {
    passedOnTo(event);
    return;
  }
  // Qt's own handling is what updateAccessibility does when no handler is installed.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(keepQuietBoxChanges);
}

// For its lifetime, the text and caret changes of `box` are not told.
class QuietEdit {
 public:
  explicit QuietEdit(const QObject* box) {
    quietBox = box;
    passedOnTo = QAccessible::installUpdateHandler(keepQuietBoxChanges);
  }
  ~QuietEdit() {
    QAccessible::installUpdateHandler(passedOnTo);
    passedOnTo = nullptr;
    quietBox = nullptr;
  }
  QuietEdit(const QuietEdit&) = delete;
  QuietEdit& operator=(const QuietEdit&) = delete;
};

}  // namespace

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void PlainTextBox::keyPressEvent(QKeyEvent* event) {
  if (!isReadOnly()) {
    const bool ctrlY = event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) || ctrlY) {
      takeHistoryStep(event->matches(QKeySequence::Undo) ? HistoryStep::Undo : HistoryStep::Redo);
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

void PlainTextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu(event->pos());
  for (const auto& [name, step] : {std::pair{"edit-undo", HistoryStep::Undo}, std::pair{"edit-redo", HistoryStep::Redo}}) {
    if (auto* action = menu->findChild<QAction*>(QString::fromLatin1(name))) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this, step = step] { takeHistoryStep(step); });
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void PlainTextBox::takeHistoryStep(HistoryStep step) {
  int first = -1;
  int added = 0;
  const auto watch = connect(document(), &QTextDocument::contentsChange, this, [&](int position, int, int charsAdded) {
    first = first < 0 ? position : std::min(first, position);
    added += charsAdded;
  });
  {
    const QuietEdit quiet(this);
    step == HistoryStep::Undo ? undo() : redo();
  }
  disconnect(watch);
  const QString text = toPlainText();
  const bool taken = first >= 0;
  emit historyStepTaken(step, taken, taken ? text.mid(first, added) : QString());
}

void PlainTextBox::replaceAllText(const QString& text, QTextCursor::MoveOperation caret) {
  const QuietEdit quiet(this);
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  cursor.movePosition(caret);
  setTextCursor(cursor);
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

QMimeData* PlainTextBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(selectionAsPlainText(textCursor()));
  return data;
}

}  // namespace jactomat
