// SPDX-License-Identifier: GPL-3.0-or-later
#include "announcer.h"

namespace jactomat {

// Hides the empty widget, renames it and shows it again; the name must be set before show(), when
// screen readers speak it.
Announcer::Announcer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 0, 0);
  hide();
}

void Announcer::announce(const QString& message) {
  hide();
  setAccessibleName(message);
  show();
}

}  // namespace jactomat
