// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_page_opener.h"

#include <QDesktopServices>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "handler_failures.h"
#include "watched_command.h"

namespace jactomat {
namespace {

std::string refusal(const QUrl& page) { return "Le navigateur n'a pas pu ouvrir la page " + page.toString().toStdString(); }

// Why xdg-open did not open the page, from how it ended.
std::string xdgOpenFailure(CommandEnd end) {
  // The signal comes first because exitCode stays 0 for a command stopped by one.
  if (end.signal != 0) return "xdg-open a été arrêté (signal " + std::to_string(end.signal) + ")";
  if (end.exitCode == 3) return "xdg-open n'a trouvé aucun navigateur (code 3)";
  return "xdg-open a échoué (code " + std::to_string(end.exitCode) + ")";
}

}  // namespace

bool openInUserBrowser(const QUrl& page, QObject* context, LateFailure later) {
  // The encoded address goes to the command as a single argument with no shell between, so
  // characters such as "&" need no quoting.
  const std::string address = page.toEncoded().toStdString();
  const int error = startWatchedCommand({"xdg-open", address}, context, [later = std::move(later)](CommandEnd end) {
    if (!end.succeeded()) later(xdgOpenFailure(end));
  });
  // Only a missing command falls back to Qt. Another start error returns false, and 0 means no
  // more than that xdg-open has started: its failure reaches `later` afterwards.
  if (error == ENOENT) return QDesktopServices::openUrl(page);
  return error == 0;
}

WebPageOpener::WebPageOpener(QWidget* parent, PageOpener opener) : QWidget(parent), opener_(std::move(opener)) {
  // Tab reaches the widget, a mouse click does not focus it.
  setFocusPolicy(Qt::TabFocus);
}

void WebPageOpener::navigate(const QUrl& page) {
  // The message is built now and kept by value, since `page` may be gone when the failure comes.
  // By then navigate has returned and no caller could catch the exception, hence the throw inside
  // runHandler.
  const auto later = [message = refusal(page)](const std::string& reason) {
    runHandler([&] { throw std::runtime_error(message + " : " + reason); });
  };
  if (!opener_(page, this, later)) throw std::runtime_error(refusal(page));
}

}  // namespace jactomat
