// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's way to the user's web browser: asks the system to open a page in the browser. It has
// no picture and no height; it only stands in the tab order, where screen readers meet it as a link to
// the page it opens. A refused request is raised as an error.
#include <QUrl>
#include <QWidget>

#include <functional>

namespace jactomat {

// Hands a page to the system's browser; false when the request is refused.
using PageOpener = std::function<bool(const QUrl&)>;

// The user's browser, through the desktop's URL handler.
bool openInUserBrowser(const QUrl& page);

class WebPageOpener : public QWidget {
  Q_OBJECT

 public:
  WebPageOpener(QWidget* parent, PageOpener opener);

  // Throws when the request is refused; once accepted, what becomes of it is the browser's business.
  void navigate(const QUrl& page);

 signals:
  // A screen reader's user followed the link.
  void activated();

 private:
  PageOpener opener_;
};

}  // namespace jactomat
