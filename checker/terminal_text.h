// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text of a phrase file as the checker writes it on a terminal: UTF-8, with control characters (which
// could move the cursor, change colours or swallow what follows) replaced by U+FFFD.
#include <string>
#include <string_view>

namespace jactomat {

// Valid UTF-8 with every control character (see isControlCharacter) replaced by U+FFFD.
std::string printable(std::string_view utf8);

// "« text »", printable.
std::string inQuotes(std::string_view utf8);

}  // namespace jactomat
