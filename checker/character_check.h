// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the checker says about the characters of a phrase file: the encoding the program reads it in, a
// byte-order mark, and characters that look mis-encoded or are control characters.
#include <cstdint>
#include <string_view>

#include "core/ini_document.h"
#include "report/finding_log.h"

namespace jactomat {

class CharacterCheck {
 public:
  // Adds the findings about the whole file: its encoding and byte-order mark.
  CharacterCheck(const IniDocument& file, FindingLog& findings);

  // Adds the findings about the characters of `line`, at most one of each kind. Comment lines are not
  // looked at: they are never shown.
  void line(const PhraseLine& line);

 private:
  enum Kind { control, misConverted, misEncoded, kindCount };

  void look(std::uint32_t i, std::uint32_t lineNumber, bool (&reported)[kindCount]);
  template <typename Message>
  void report(Kind kind, std::string_view genre, std::uint32_t lineNumber, bool (&reported)[kindCount], Message message);

  std::string_view bytes_;
  TextEncoding encoding_;
  FindingLog& findings_;
};

}  // namespace jactomat
