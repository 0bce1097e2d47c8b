// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two arguments the program answers on its terminal, as Linux programs do, without opening its
// window nor needing a display: --help and --version. Every other argument is ignored.
#include <optional>
#include <string>
#include <vector>

namespace jactomat {

// What to print for the arguments (those after the program's name), or nothing when the window is to
// open. --help wins over --version; an argument after "--" is no option.
std::optional<std::string> terminalAnswer(const std::vector<std::string>& arguments);

// Writes `answer` to the file descriptor `fd`; the exit status: 0, or 1 when it cannot be written (then
// one line on standard error says why).
int printTerminalAnswer(const std::string& answer, int fd);

}  // namespace jactomat
