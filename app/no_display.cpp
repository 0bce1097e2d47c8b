// SPDX-License-Identifier: GPL-3.0-or-later
#include "no_display.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace jactomat {
namespace {

// A message as Qt gave it, kept with the strings its context points to.
struct HeldMessage {
  QtMsgType type;
  // The context holds bare pointers that may not outlive the handler's call, hence the copies. A
  // null pointer gives a null QByteArray, which release() turns back into nullptr.
  QByteArray file, function, category;
  int line;
  QString text;
};

// Guards the held messages, as Qt may call the handler from several threads at once.
std::mutex heldMutex;
std::vector<HeldMessage> held;

// A variable set to nothing counts as not set.
bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// Keeps ordinary messages for release() to replay. A fatal one must end the process here, because
// Qt aborts once the handler returns; the held messages are then dropped.
void holdOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const DisplayEnvironment environment{std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                         std::getenv("XDG_RUNTIME_DIR"), std::getenv("QT_QPA_PLATFORM")};
    const std::string line = noDisplayMessage(environment, availablePlatforms(text.toStdString())) + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
  }
  const std::lock_guard lock(heldMutex);
  held.push_back({type, context.file, context.function, context.category, context.line, text});
}

// Whether Qt was left to choose its platform, or was asked for one whose name starts with `kind`.
bool tried(const char* platform, std::string_view kind) {
  // The kind may stand anywhere in the value, since QT_QPA_PLATFORM can be a list such as
  // "wayland;xcb".
  return !isSet(platform) || std::string_view(platform).find(kind) != std::string_view::npos;
}

// Compares prefixes, so "wayland-egl" counts for "wayland"; a name shorter than the kind does not
// match.
bool hasPlatform(const std::vector<std::string>& platforms, std::string_view kind) {
  return std::any_of(platforms.begin(), platforms.end(),
                     [kind](const std::string& name) { return name.compare(0, kind.size(), kind) == 0; });
}

}  // namespace

// Reads the plugin names out of Qt's own text: "minimal, xcb." gives "minimal" and "xcb". No value
// means the list was not found, which noDisplayMessage keeps apart from an empty list, where every
// platform is lacking.
std::optional<std::vector<std::string>> availablePlatforms(std::string_view qtFatalMessage) {
  constexpr std::string_view intro = "Available platform plugins are: ";
  const size_t start = qtFatalMessage.find(intro);
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view list = qtFatalMessage.substr(start + intro.size());
  list = list.substr(0, list.find('\n'));
  if (!list.empty() && list.back() == '.') list.remove_suffix(1);
  std::vector<std::string> platforms;
  while (!list.empty()) {
    const size_t comma = list.find(", ");
    // For the last name `comma` is npos, so the rest of the list is taken whole.
    platforms.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
  }
  return platforms;
}

// Goes from the surest cause to the least: no display named, then a Qt plugin lacking, then no
// runtime folder for Wayland, and last the bare failure.
std::string noDisplayMessage(const DisplayEnvironment& environment,
                             const std::optional<std::vector<std::string>>& platforms) {
  const std::string advice = " ; lancez le Jactomat depuis une session de bureau.";
  const bool wayland = isSet(environment.waylandDisplay), x11 = isSet(environment.display);
  if (!wayland && !x11) {
    return "jactomat : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini)" + advice;
  }
  std::string displays;
  // With "wayland-0" and ":0" both set, gives « wayland-0 » ni sur « :0 ».
  for (const char* value : {environment.waylandDisplay, environment.display}) {
    if (!isSet(value)) continue;
    if (!displays.empty()) displays += " ni sur ";
    displays += "« " + std::string(value) + " »";
  }
  std::string missing;
  // Adds a cause only when the display is set, the plugin list is known, Qt would have tried that
  // platform and no plugin serves it. The first cause follows " : ", the next " ; ".
  const auto lacks = [&](bool set, std::string_view kind, std::string_view what) {
    if (!set || !platforms || !tried(environment.platform, kind) || hasPlatform(*platforms, kind)) return;
    missing += (missing.empty() ? " : " : " ; ") + std::string(what);
  };
  lacks(wayland, "wayland", "la prise en charge de Wayland par Qt manque (paquet qt6-wayland)");
  lacks(x11, "xcb", "la prise en charge de X11 par Qt manque (paquet qt6-qpa-plugins)");
  const std::string line = "jactomat : impossible d'ouvrir une fenêtre sur l'affichage " + displays;
  if (!missing.empty()) return line + missing + ".";
  // A Wayland display named without a path is looked for in the runtime folder of the session.
  if (wayland && environment.waylandDisplay[0] != '/' && !isSet(environment.runtimeDir) &&
      tried(environment.platform, "wayland")) {
    return line + " (XDG_RUNTIME_DIR n'est pas défini)" + advice;
  }
  return line + advice;
}

// Has to be built before the application object, whose construction may raise the fatal message;
// the handler it replaces is kept for release().
NoDisplayExit::NoDisplayExit() : previous_(qInstallMessageHandler(holdOrExit)) {}

NoDisplayExit::~NoDisplayExit() { release(); }

// A null `previous_` marks the work as done, so the destructor does nothing after an explicit
// call.
void NoDisplayExit::release() {
  if (previous_ == nullptr) return;
  // Put back before the replay, so that new messages no longer go into the held list.
  qInstallMessageHandler(previous_);
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard lock(heldMutex);
    // Only the swap needs the lock; the previous handler then runs without it.
    messages.swap(held);
  }
  for (const HeldMessage& message : messages) {
    // The context points into `message`, which lives through the call below.
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    previous_(message.type, context, message.text);
  }
  previous_ = nullptr;
}

}  // namespace jactomat
