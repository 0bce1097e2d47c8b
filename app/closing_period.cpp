// SPDX-License-Identifier: GPL-3.0-or-later
#include "closing_period.h"

#include "core/text_encoding.h"

namespace jactomat {

// The Windows-1252 copy only decides; the period is added to the UTF-8 text.
std::string withClosingPeriod(std::string_view message) {
  std::string finished(message);
  const std::string codes = utf8ToWindows1252(message);
  // Without the casts an "é" (0xE9) would be negative where char is signed, and get no period.
  if (!codes.empty() && static_cast<unsigned char>(codes.back()) > static_cast<unsigned char>('.')) finished += '.';
  return finished;
}

}  // namespace jactomat
