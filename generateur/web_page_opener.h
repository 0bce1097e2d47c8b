// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's way to the user's web browser: asks the system to open a page in the browser. It has
// no picture and no height; it only stands in the tab order, where screen readers meet it as a link to
// the page it opens. A request refused at once is raised as an error; one that fails later (the
// command that opens the page ends in failure) is reported then, as an error of the visit.
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <string>

namespace jactomat {

// Told, on the window's thread, why a page that was handed on could not be opened after all.
using LateFailure = std::function<void(const std::string& reason)>;

// Hands a page to the system's browser; false when the request is refused at once. A failure found
// afterwards goes to `later`, unless `context` is destroyed first.
using PageOpener = std::function<bool(const QUrl& page, QObject* context, LateFailure later)>;

// The user's browser, through xdg-open, whose end is watched without waiting for it: a failure is
// the exit code it ends with (3: no browser found). Where xdg-open is missing, Qt's own way to the
// browser ($BROWSER, the browsers it knows), whose result is known at once.
bool openInUserBrowser(const QUrl& page, QObject* context, LateFailure later);

class WebPageOpener : public QWidget {
  Q_OBJECT

 public:
  WebPageOpener(QWidget* parent, PageOpener opener);

  // Throws when the request is refused; a later failure is handed to the application's report.
  void navigate(const QUrl& page);

 signals:
  // A screen reader's user followed the link.
  void activated();

 private:
  PageOpener opener_;
};

}  // namespace jactomat
