// Jactomat Universel: starts the application and its main window.
#include <memory>

#include "application.h"
#include "frm_main.h"
#include "start_up_warm_up.h"

int main(int argc, char** argv) {
  (void)argc;
  const jactomat::FontWarmUp fontWarmUp;
  int ownArgumentCount = 1;  // the program takes no arguments: only its name is handed on
  jactomat::Application application(ownArgumentCount, argv);
  return application.runMainWindow(
      [] { return std::make_unique<jactomat::TfrmMain>(jactomat::WindowSetup::forUser()); });
}
