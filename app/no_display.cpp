// SPDX-License-Identifier: GPL-3.0-or-later
#include "no_display.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace jactomat {
namespace {

// A message as Qt gave it, kept with the strings its context points to.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};

std::mutex heldMutex;
std::vector<HeldMessage> held;

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

void holdOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string line = noDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
  }
  const std::lock_guard lock(heldMutex);
  held.push_back({type, context.file, context.function, context.category, context.line, text});
}

}  // namespace

std::string noDisplayMessage(const char* display, const char* waylandDisplay) {
  const std::string advice = " ; lancez le Jactomat depuis une session de bureau.";
  if (!isSet(display) && !isSet(waylandDisplay)) {
    return "jactomat : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini)" + advice;
  }
  std::string displays;
  for (const char* value : {waylandDisplay, display}) {
    if (!isSet(value)) continue;
    if (!displays.empty()) displays += " ni sur ";
    displays += "« " + std::string(value) + " »";
  }
  return "jactomat : impossible d'ouvrir une fenêtre sur l'affichage " + displays + advice;
}

NoDisplayExit::NoDisplayExit() : previous_(qInstallMessageHandler(holdOrExit)) {}

NoDisplayExit::~NoDisplayExit() { release(); }

void NoDisplayExit::release() {
  if (previous_ == nullptr) return;
  qInstallMessageHandler(previous_);
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard lock(heldMutex);
    messages.swap(held);
  }
  for (const HeldMessage& message : messages) {
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    previous_(message.type, context, message.text);
  }
  previous_ = nullptr;
}

}  // namespace jactomat
