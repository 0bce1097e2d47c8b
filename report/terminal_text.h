// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text of a phrase file as the checker writes it on a terminal: UTF-8, with control characters (which
// could move the cursor, change colours or swallow what follows) replaced by U+FFFD, and the file quoted
// only as short excerpts.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text_encoding.h"

namespace jactomat {

// Valid UTF-8 with every control character (see isControlCharacter) replaced by U+FFFD.
std::string printable(std::string_view utf8);

// "« text »", printable.
std::string inQuotes(std::string_view utf8);

// How many characters of a file a finding quotes at most.
inline constexpr std::size_t kExcerptCharacters = 60;

// "« text »" for bytes of a phrase file read in `encoding`, printable: at most their first
// kExcerptCharacters characters, then "…" when there are more.
std::string quotedExcerpt(std::string_view fileBytes, TextEncoding encoding);

}  // namespace jactomat
