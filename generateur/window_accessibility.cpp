// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "frm_main.h"

namespace jactomat {
namespace {

QAccessibleInterface* mainWindowInterface(const QString&, QObject* object) {
  auto* window = qobject_cast<TfrmMain*>(object);
  if (window == nullptr) return nullptr;
  // A top-level widget's name is its caption.
  return new QAccessibleWidget(window, QAccessible::Window);
}

}  // namespace

void presentMainWindowAsFrame() {
  static const bool installed = [] {
    QAccessible::installFactory(mainWindowInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace jactomat
