// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system colours of the standard scheme that the window's controls are drawn with, so that their
// look does not depend on the Qt style in use.
#include <QColor>
#include <QPalette>

namespace jactomat {

inline const QColor kWindowColour{0xFF, 0xFF, 0xFF};
inline const QColor kWindowTextColour{0x00, 0x00, 0x00};
inline const QColor kButtonFace{0xF0, 0xF0, 0xF0};
inline const QColor kButtonHighlight{0xFF, 0xFF, 0xFF};
inline const QColor kButtonLight{0xE3, 0xE3, 0xE3};
inline const QColor kButtonShadow{0xA0, 0xA0, 0xA0};
inline const QColor kButtonDarkShadow{0x69, 0x69, 0x69};

// `base` with the three-dimensional edge colours and the button face of the scheme.
inline QPalette withSystemEdges(QPalette base) {
  base.setColor(QPalette::Button, kButtonFace);
  base.setColor(QPalette::Light, kButtonHighlight);
  base.setColor(QPalette::Midlight, kButtonLight);
  base.setColor(QPalette::Dark, kButtonShadow);
  base.setColor(QPalette::Shadow, kButtonDarkShadow);
  return base;
}

}  // namespace jactomat
