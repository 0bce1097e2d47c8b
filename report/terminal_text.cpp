// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/terminal_text.h"

#include "core/text_encoding.h"

namespace jactomat {

std::string printable(std::string_view utf8) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t length = decodeUtf8(utf8, i, cp);
    if (length == 0 || isControlCharacter(cp)) {
      out += kReplacement;
      // A length of 0 means that nothing could be decoded at `i`: one byte is skipped so that the
      // loop still advances. A decoded control character is skipped whole, so it gives a single
      // U+FFFD.
      i += length == 0 ? 1 : length;
    } else {
      out.append(utf8, i, length);
      i += length;
    }
  }
  return out;
}

std::string inQuotes(std::string_view utf8) { return "« " + printable(utf8) + " »"; }

std::string quotedExcerpt(std::string_view fileBytes, TextEncoding encoding) {
  // The cut is measured in bytes of the file's own encoding and made before the conversion, so it
  // falls between characters. The "…" is added afterwards, as it is UTF-8.
  const std::size_t length = lengthOfCharacters(fileBytes, encoding, kExcerptCharacters);
  const std::string_view kept = fileBytes.substr(0, length);
  return length < fileBytes.size() ? inQuotes(toUtf8(kept, encoding) + "…") : inQuotes(toUtf8(kept, encoding));
}

}  // namespace jactomat
