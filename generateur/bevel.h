// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-pixel lowered frame drawn around a group of controls: left and top edges in the button-shadow
// colour, right and bottom edges in the button-highlight colour; nothing inside is filled and it takes
// no mouse input.
#include <QWidget>

namespace jactomat {

class Bevel : public QWidget {
  Q_OBJECT

 public:
  explicit Bevel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace jactomat
