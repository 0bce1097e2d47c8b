// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A command started and left to run on its own (in a session of its own, with the signals' usual
// dispositions), whose end is told on the window's thread without anyone waiting for it: the window
// goes on meanwhile, however long the command runs. The command outlives the program: neither the
// program's end nor the watch's stops it.
#include <QObject>

#include <functional>
#include <string>
#include <vector>

namespace jactomat {

// How a command ended: its exit code, or the signal that stopped it.
struct CommandEnd {
  int exitCode = 0;
  int signal = 0;  // 0 when the command exited

  bool succeeded() const { return signal == 0 && exitCode == 0; }
};

// Starts `arguments` (the first is the command, looked up in PATH) and calls `ended` once it has ended,
// unless `context` is destroyed first. Returns 0, or the system's error number when the command
// cannot be started (ENOENT: no such command); `ended` is then never called.
int startWatchedCommand(const std::vector<std::string>& arguments, QObject* context,
                        std::function<void(CommandEnd)> ended);

}  // namespace jactomat
