// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thing the checker has to say about a line of a phrase file.
#include <cstdint>
#include <string>

namespace jactomat {

struct Finding {
  enum class Kind {
    problem,  // something the program does not do as the writer most likely meant
    note,     // how the program reads the file, for information
    advice,   // how the texts would read better where fragments meet
  };
  std::uint32_t line = 1;  // 1-based
  Kind kind = Kind::problem;
  std::string message;  // UTF-8, in French
};

}  // namespace jactomat
