// SPDX-License-Identifier: GPL-3.0-or-later
#include "displayed_rows.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace jactomat {
namespace {

// Appends `row` to `rows` in pieces of at most kMaxRowLength code points; a surrogate pair is never split.
void appendInPieces(QStringList& rows, const QString& row) {
  if (row.size() <= kMaxRowLength) {  // no more code points than UTF-16 units
    rows.append(row);
    return;
  }
  for (qsizetype start = 0; start < row.size();) {
    qsizetype end = start;
    for (int kept = 0; kept < kMaxRowLength && end < row.size(); ++kept) {
      end += (row.at(end).isHighSurrogate() && end + 1 < row.size() && row.at(end + 1).isLowSurrogate()) ? 2 : 1;
    }
    rows.append(row.mid(start, end - start));
    start = end;
  }
}

}  // namespace

QStringList displayedRows(const QPlainTextEdit& box) {
  const QTextDocument* document = box.document();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  QStringList rows;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // The box lays out only what it has shown so far; asking for a block's rectangle lays it out at
    // the box's width, as it would be shown.
    layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    const QString text = block.text();
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      QString row = text.mid(line.textStart(), line.textLength());
      // A line break typed with Shift+Enter ends its row within the paragraph.
      if (row.endsWith(QChar::LineSeparator)) row.chop(1);
      appendInPieces(rows, row);
    }
  }
  if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
  return rows;
}

}  // namespace jactomat
