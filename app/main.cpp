// SPDX-License-Identifier: GPL-3.0-or-later
// Jactomat Universel: starts the application and its main window.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application.h"
#include "command_line.h"
#include "generateur/frm_main.h"
#include "no_display.h"
#include "start_up_warm_up.h"

int main(int argc, char** argv) {
  // A save beyond the file-size limit, or output to a closed pipe, fails with an error the user is
  // shown instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // --help and --version are answered on the terminal, before anything of the window is started.
  if (const auto answer = jactomat::terminalAnswer(std::vector<std::string>(argv + 1, argv + argc))) {
    return jactomat::printTerminalAnswer(*answer, STDOUT_FILENO);
  }
  // The user's locale, as Qt would set it: set before fontconfig reads its settings on the warm-up
  // thread, which reads decimal numbers by the locale in force and must not see it change meanwhile.
  std::setlocale(LC_ALL, "");
  std::optional<jactomat::FontWarmUp> fontWarmUp(std::in_place);
  int ownArgumentCount = 1;  // the other arguments are ignored: only the program's name is handed on
  jactomat::NoDisplayExit noDisplayExit;
  jactomat::Application application(ownArgumentCount, argv);
  noDisplayExit.release();
  // The window's first text needs fontconfig: waiting for the warm-up to finish beats loading it a
  // second time, which fontconfig would do if asked meanwhile.
  fontWarmUp.reset();
  return application.runMainWindow(
      [] { return std::make_unique<jactomat::TfrmMain>(jactomat::WindowSetup::forUser()); });
}
