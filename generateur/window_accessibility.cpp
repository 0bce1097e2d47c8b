// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

#include <algorithm>

#include "announcer.h"
#include "frm_main.h"
#include "web_page_opener.h"

namespace jactomat {
namespace {

// A link whose press action opens the page, as the visit button does.
class PageLinkInterface : public QAccessibleWidget {
 public:
  explicit PageLinkInterface(WebPageOpener* opener) : QAccessibleWidget(opener, QAccessible::Link) {}

  // Pressing comes first, ahead of the actions a plain widget offers, such as taking the focus.
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

  void doAction(const QString& actionName) override {
    if (actionName == pressAction()) {
      // The cast holds because the constructor accepts nothing but a WebPageOpener. The signal
      // only reports the press; opening the page is left to whoever is connected to it.
      emit static_cast<WebPageOpener*>(widget())->activated();
    } else {
      QAccessibleWidget::doAction(actionName);
    }
  }
};

// Qt calls this when an accessibility client first needs an object's interface, and takes
// ownership of what it returns. A null result leaves the object to Qt's other factories, so
// ordinary controls keep their usual interface.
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
  // Text made only of spaces and line breaks is announced as empty.
  const QString words = text.trimmed();
  return words.isEmpty() ? QStringLiteral("Nouveau texte vide") : QStringLiteral("Nouveau texte : ") + words;
}

QString firstWords(const QString& text, int count) {
  // simplified() turns line breaks and tabs into single spaces, so splitting at spaces also
  // separates words on different lines.
  QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
  // Done before counting, so that marks do not use up the limit: "*** Bonjour - le monde" with a
  // count of 2 gives "Bonjour le …", and with 3 the three words without the ellipsis.
  words.removeIf([](const QString& word) {
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
  });
  if (words.size() <= count) return words.join(u' ');
  return words.first(count).join(u' ') + QStringLiteral(" …");
}

QString historyAnnouncement(HistoryStep step, bool taken, const QString& broughtBack, bool boxEmpty) {
  const bool undo = step == HistoryStep::Undo;
  // Tested first, since `broughtBack` is also empty when there was no step to take.
  if (!taken) return undo ? QStringLiteral("Rien à annuler") : QStringLiteral("Rien à rétablir");
  const QString done = undo ? QStringLiteral("Annulé") : QStringLiteral("Rétabli");
  const QString words = firstWords(broughtBack, 10);
  if (!words.isEmpty()) return done + QStringLiteral(" : ") + words;
  // Reached when the step only removed text or brought back nothing but marks. An undo that leaves
  // other text in the box says just "Annulé".
  return boxEmpty ? done + QStringLiteral(" : zone de texte vide") : done;
}

void presentControlsToScreenReaders() {
  // A static's initialiser runs once, so repeated calls do not register the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(controlInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace jactomat
