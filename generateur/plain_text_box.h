// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's text box: a plain-text edit whose copy, cut and drag hand over the text as plain text
// only, never as HTML, Markdown or OpenDocument in the box's font, and with the box's own characters:
// only its paragraph and line separators become line breaks (a no-break space stays one).
#include <QMimeData>
#include <QPlainTextEdit>

namespace jactomat {

class PlainTextBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit PlainTextBox(QWidget* parent);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace jactomat
