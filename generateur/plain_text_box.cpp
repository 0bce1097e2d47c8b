#include "plain_text_box.h"

#include <QTextDocumentFragment>

namespace jactomat {

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

QMimeData* PlainTextBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(textCursor().selection().toPlainText());
  return data;
}

}  // namespace jactomat
