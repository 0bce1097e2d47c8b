// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and reports, in microseconds, how long it takes until a top-level window with the
// given caption is mapped on the X display. Listens to the server's events: no polling.
//   window_map_timer CAPTION PROGRAM [ARGUMENTS...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string captionOf(Display* display, Window window) {
  XTextProperty text{};
  if (XGetWMName(display, window, &text) == 0 || text.value == nullptr) return {};
  std::string caption(reinterpret_cast<const char*>(text.value), text.nitems);
  XFree(text.value);
  return caption;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }  // windows may vanish while being looked at

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s CAPTION PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_map_timer: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }

  const std::string wanted = argv[1];
  long long elapsed = -1;
  while (elapsed < 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && captionOf(display, event.xmap.window) == wanted) {
      elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  std::printf("%lld\n", elapsed);
  return 0;
}
