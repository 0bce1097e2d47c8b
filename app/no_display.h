// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Started where no display can be reached, Qt ends the program from inside the application object's
// construction with an abort and a core dump. While that object is being made, this stands in: Qt's
// fatal message becomes one French line on standard error, saying what is missing where it can be
// told, and exit status 1. Qt's other messages of that moment are held back and passed on unchanged
// once the application object exists.
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jactomat {

class NoDisplayExit {
 public:
  NoDisplayExit();
  ~NoDisplayExit();
  NoDisplayExit(const NoDisplayExit&) = delete;
  NoDisplayExit& operator=(const NoDisplayExit&) = delete;

  // The application object exists: Qt's messages go their usual way again, the held ones first.
  void release();

 private:
  QtMessageHandler previous_ = nullptr;
};

// The environment that tells Qt where to open its window (each null when unset).
struct DisplayEnvironment {
  const char* display = nullptr;         // DISPLAY: an X11 display
  const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY: a Wayland display, by name or path
  const char* runtimeDir = nullptr;      // XDG_RUNTIME_DIR: where a Wayland display named so is found
  const char* platform = nullptr;        // QT_QPA_PLATFORM: the platforms asked for, if any
};

// The platform plugins that Qt's fatal message says it has ("wayland", "xcb", ...); none when the
// message does not list them.
std::optional<std::vector<std::string>> availablePlatforms(std::string_view qtFatalMessage);

// The line shown, for the environment in force and the platforms Qt has (none when unknown).
std::string noDisplayMessage(const DisplayEnvironment& environment,
                             const std::optional<std::vector<std::string>>& platforms);

}  // namespace jactomat
