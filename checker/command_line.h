// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// jactomat-check's command line: its options, and its help.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grammar/grammar_plan.h"

namespace jactomat {

struct CheckOptions {
  bool help = false;
  bool version = false;
  bool advice = true;
  std::optional<std::uint64_t> texts;
  bool grammar = false;
  std::uint64_t grammarTexts = kDefaultGrammarTexts;  // with grammar: texts drawn at random
  std::optional<std::string> file;
};

// A command line that cannot be read: why, in French.
struct UsageError {
  std::string message;
};

// The options of `arguments` (without the program name). Throws UsageError.
CheckOptions parseArguments(const std::vector<std::string>& arguments);

// What --help prints.
extern const std::string_view kCheckHelp;

}  // namespace jactomat
