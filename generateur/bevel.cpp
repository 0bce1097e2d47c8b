// SPDX-License-Identifier: GPL-3.0-or-later
#include "bevel.h"

#include <QPainter>

#include "system_colours.h"

namespace jactomat {

// Draws along the widget's own edge, one pixel inside width() and height(). The shadow lines stop
// a pixel short, which leaves the top-right and bottom-left corners to the highlight lines.
Bevel::Bevel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int right = width() - 1;
  const int bottom = height() - 1;
  painter.setPen(kButtonShadow);
  painter.drawLine(0, 0, right - 1, 0);
  painter.drawLine(0, 0, 0, bottom - 1);
  painter.setPen(kButtonHighlight);
  painter.drawLine(right, 0, right, bottom);
  painter.drawLine(0, bottom, right, bottom);
}

}  // namespace jactomat
