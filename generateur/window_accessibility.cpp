// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "announcer.h"
#include "frm_main.h"
#include "web_page_opener.h"

namespace jactomat {
namespace {

// A link whose press action opens the page, as the visit button does.
class PageLinkInterface : public QAccessibleWidget {
 public:
  explicit PageLinkInterface(WebPageOpener* opener) : QAccessibleWidget(opener, QAccessible::Link) {}

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

  void doAction(const QString& actionName) override {
    if (actionName == pressAction()) {
      emit static_cast<WebPageOpener*>(widget())->activated();
    } else {
      QAccessibleWidget::doAction(actionName);
    }
  }
};

QAccessibleInterface* controlInterface(const QString&, QObject* object) {
  // A top-level widget's name is its caption.
  if (auto* window = qobject_cast<TfrmMain*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* opener = qobject_cast<WebPageOpener*>(object)) return new PageLinkInterface(opener);
  if (auto* announcer = qobject_cast<Announcer*>(object)) {
    return new QAccessibleWidget(announcer, QAccessible::Notification);
  }
  return nullptr;
}

}  // namespace

QString newTextAnnouncement(const QString& text) {
  const QString words = text.trimmed();
  return words.isEmpty() ? QStringLiteral("Nouveau texte vide") : QStringLiteral("Nouveau texte : ") + words;
}

void presentControlsToScreenReaders() {
  static const bool installed = [] {
    QAccessible::installFactory(controlInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace jactomat
