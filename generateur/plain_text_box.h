// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's text box: a plain-text edit whose copy, cut and drag hand over the text as plain text
// only, never as HTML, Markdown or OpenDocument in the box's font, and with the box's own characters:
// only its paragraph and line separators become line breaks (a no-break space stays one). Its whole
// text is replaced as one edit, which the box's undo takes back; Ctrl+Y redoes, as Ctrl+Shift+Z does.
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace jactomat {

class PlainTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit PlainTextBox(QWidget* parent);

  // Puts `text` in place of the whole text, as one edit that Ctrl+Z undoes and Ctrl+Shift+Z redoes,
  // then the caret at the start or the end of it (QTextCursor::Start or End), in view.
  void replaceAllText(const QString& text, QTextCursor::MoveOperation caret);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace jactomat
