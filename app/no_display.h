// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Started where no display can be reached, Qt ends the program from inside the application object's
// construction with an abort and a core dump. While that object is being made, this stands in: Qt's
// fatal message becomes one French line on standard error and exit status 1. Qt's other messages of
// that moment are held back and passed on unchanged once the application object exists.
#include <QtGlobal>

#include <string>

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

// The line shown, for the DISPLAY and WAYLAND_DISPLAY values in force (null when unset).
std::string noDisplayMessage(const char* display, const char* waylandDisplay);

}  // namespace jactomat
