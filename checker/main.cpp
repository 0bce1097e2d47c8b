// SPDX-License-Identifier: GPL-3.0-or-later
// jactomat-check: tells the writer of a phrase file what the program will do with it.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "checker/check_command.h"
#include "core/clock.h"

int main(int argc, char** argv) {
  // A reader that goes away (a closed pipe) makes the write fail, which is reported, rather than kill the
  // program silently.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const jactomat::CommandContext context{{}, jactomat::millisecondsSinceMidnightUtc, std::cout, std::cerr};
  const int status = jactomat::runCheckCommand(arguments, context);
  std::cout.flush();
  return status;
}
