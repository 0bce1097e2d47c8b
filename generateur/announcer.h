// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells screen readers what an action changed, in words, without showing anything: a notification
// that takes no room on screen and appears anew, under the message as its name, for each message.
// Screen readers speak a notification as it appears.
#include <QString>
#include <QWidget>

namespace jactomat {

class Announcer : public QWidget {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* parent);

  void announce(const QString& message);
};

}  // namespace jactomat
