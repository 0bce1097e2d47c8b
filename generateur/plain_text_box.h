// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's text box: a plain-text edit whose copy, cut and drag hand over the text as plain text
// only, never as HTML, Markdown or OpenDocument in the box's font, and with the box's own characters:
// only its paragraph and line separators become line breaks (a no-break space stays one). Its whole
// text is replaced as one edit, which the box's undo takes back; Ctrl+Y redoes, as Ctrl+Shift+Z does.
// The program's own edits (a replacement, an undo, a redo) are not told to screen readers as changes
// of text and caret, which they would read in their own way (the caret's new line, or nothing): the
// window says in words what came in instead.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

namespace jactomat {

enum class HistoryStep { Undo, Redo };

class PlainTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit PlainTextBox(QWidget* parent);

  // Puts `text` in place of the whole text, as one edit that Ctrl+Z undoes and Ctrl+Shift+Z redoes,
  // then the caret at the start or the end of it (QTextCursor::Start or End) and the text's top in
  // view, wherever the caret stands.
  void replaceAllText(const QString& text, QTextCursor::MoveOperation caret);

  // Undoes or redoes one edit, as Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y and the box's menu do, and tells it.
  void takeHistoryStep(HistoryStep step);

 signals:
  // An undo or redo was asked for: `taken` tells whether there was one to take, `broughtBack` is the
  // text it put in the box (empty when it only took text away).
  void historyStepTaken(HistoryStep step, bool taken, const QString& broughtBack);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace jactomat
