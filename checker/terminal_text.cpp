/*
 * Prepares phrase file text for a terminal: fileTextToUtf8 has to convert Windows-1252 bytes
 * first, because printable, which inQuotes also applies, looks for control characters in their
 * UTF-8 form.
 */
#include "terminal_text.h"

#include "text_encoding.h"

namespace jactomat {

std::string fileTextToUtf8(std::string_view bytes, FileEncoding encoding) {
  return encoding == FileEncoding::windows1252 ? windows1252ToUtf8(bytes) : std::string(bytes);
}

std::string printable(std::string_view utf8) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      // These controls take two bytes in UTF-8, so the pair becomes one U+FFFD and the second byte
      // is skipped.
      out += kReplacement;
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      out += kReplacement;  // U+0080 to U+009F
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string inQuotes(std::string_view utf8) { return "« " + printable(utf8) + " »"; }

}  // namespace jactomat
