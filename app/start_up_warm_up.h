// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up work that Qt would otherwise do on the main thread when the window is first built, begun on
// a second thread beforehand so that the window comes up sooner. Each object waits for its thread when
// it goes.
#include <thread>

namespace jactomat {

// Loads the system's font configuration; made before the application object, while the main thread
// connects to the window system. The window's first text then finds it ready.
class FontWarmUp {
 public:
  FontWarmUp();

 private:
  std::jthread thread_;
};

// Connects to the session bus, which the accessibility bridge waits for on the window's first label;
// made once the application object exists, while the main thread builds the controls without text.
class SessionBusWarmUp {
 public:
  SessionBusWarmUp();

 private:
  std::jthread thread_;
};

}  // namespace jactomat
