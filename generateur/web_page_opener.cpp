// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_page_opener.h"

#include <QDesktopServices>

#include <stdexcept>
#include <utility>

namespace jactomat {

bool openInUserBrowser(const QUrl& page) { return QDesktopServices::openUrl(page); }

WebPageOpener::WebPageOpener(QWidget* parent, PageOpener opener) : QWidget(parent), opener_(std::move(opener)) {
  setFocusPolicy(Qt::TabFocus);
}

void WebPageOpener::navigate(const QUrl& page) {
  if (!opener_(page)) {
    throw std::runtime_error("Le navigateur n'a pas pu ouvrir la page " + page.toString().toStdString());
  }
}

}  // namespace jactomat
