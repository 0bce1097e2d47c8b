// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The jactomat-check command: reads its arguments, checks the phrase file or draws texts from it, and
// tells the exit status.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "grammar/grammar_setup.h"
#include "checker/phrase_check.h"
#include "core/system_calls.h"

namespace jactomat {

enum ExitStatus : int {
  kNothingWrong = 0,
  kProblemsFound = 1,
  kCannotRead = 2,         // the file cannot be read, or cannot be held in memory to be checked
  kWrongCommandLine = 2,
  kCannotWrite = 2,        // the report cannot be written
};

struct CommandContext {
  std::filesystem::path workingFolder;  // where the default phrase file is looked for; empty: the current folder
  Clock clock;                          // seeds the texts of --texts
  std::ostream& out;
  std::ostream& err;
  SystemCalls* system = &realSystemCalls();  // through which the file is read
  CheckLimits limits = {};
  GrammarSetup grammar = GrammarSetup::forThisProgram();  // for --grammar
};

// `arguments` without the program name.
int runCheckCommand(const std::vector<std::string>& arguments, const CommandContext& context);

}  // namespace jactomat
