// SPDX-License-Identifier: GPL-3.0-or-later
#include "plain_text_box.h"

#include <QTextDocumentFragment>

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

}  // namespace

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void PlainTextBox::keyPressEvent(QKeyEvent* event) {
  if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) && !isReadOnly()) {
    redo();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void PlainTextBox::replaceAllText(const QString& text, QTextCursor::MoveOperation caret) {
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  cursor.movePosition(caret);
  setTextCursor(cursor);
}

QMimeData* PlainTextBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(selectionAsPlainText(textCursor()));
  return data;
}

}  // namespace jactomat
