// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the grammar check needs from outside: the Python module that reaches Grammalecte and the Python
// that runs it, whether to tell its progress, the seed of its drawn texts, its limits.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "grammar/grammar_link.h"
#include "grammar/grammar_plan.h"

namespace jactomat {

struct GrammarSetup {
  GrammarProgram program;
  bool showProgress = false;                // standard error is a terminal: runs over a second tell how far they are
  std::uint64_t seed = 0x6A6163746F6D6174;  // of the drawn texts: the same file gives the same texts
  GrammarLimits limits;

  // This program's: Debian's Python, the module installed with this program, standard error's terminal.
  static GrammarSetup forThisProgram();
};

// Where the grammar module is for a checker that runs from `programFolder` (an absolute path): beside
// it, in the build tree; else where it is installed, from there. Without the program's folder (where
// /proc/self/exe cannot be read), where the install prefix puts it. Always an absolute path: never a
// module of the current folder.
std::filesystem::path grammarModuleFor(const std::optional<std::filesystem::path>& programFolder);

}  // namespace jactomat
