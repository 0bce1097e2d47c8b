// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace jactomat {
namespace {

// Code points of bytes 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Offset of the first byte from `from` on that is 0x80 or more, or the size.
std::size_t skipAscii(std::string_view s, std::size_t from) {
  // The cast in the loop matters where char is signed: byte 0xE9 would compare as -23 and pass for
  // ASCII.
  std::size_t i = from;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// The reverse of windows1252CodePoint. Code points 0x80 to 0x9F must go through the table rather
// than map directly: U+0081 is in it, at index 1, and gives 0x81, but U+0080 is not and gives '?'.
// U+20AC, at index 0, gives 0x80.
char windows1252ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

// The first byte's high bits tell the length, and each later byte carries six bits under the mark
// 0x80. U+20AC takes the three-byte branch: 0xE0 | 0x2, 0x80 | 0x02, 0x80 | 0x2C, that is E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t windows1252CodePoint(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
}

// `i` must be less than s.size(), as the first byte is read unchecked. `cp` may hold a partial
// value when 0 is returned, so look at the length first.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    // A continuation byte with no lead before it (0x80 to 0xBF), or a byte from 0xF8 up, starts no
    // sequence.
    return 0;
  }
  // A sequence cut off by the end of the input is invalid; this also keeps the loop below within
  // `s`.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (!isUtf8Continuation(b)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` is the smallest code point that needs `len` bytes, which rules out overlong forms: C0 80
  // decodes to 0, below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Only an estimate: a byte can take up to three in UTF-8 (0x80 becomes E2 82 AC), and the string
  // grows if needed.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) appendUtf8(out, windows1252CodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(utf8, i, cp);
    if (len == 0) {
      out += '?';
      // Steps over one byte only, so that decoding resumes at the very next one: E2 41 gives "?A",
      // and the 'A' is not lost.
      ++i;
    } else {
      out += windows1252ByteOf(cp);
      i += len;
    }
  }
  return out;
}

std::size_t firstNonAscii(std::string_view bytes) {
  const std::size_t i = skipAscii(bytes, 0);
  return i == bytes.size() ? std::string_view::npos : i;
}

std::size_t firstInvalidUtf8(std::string_view bytes) {
  // Runs of ASCII are skipped before each decoding, so decodeUtf8 is called just for bytes of 0x80
  // or more.
  for (std::size_t i = skipAscii(bytes, 0); i < bytes.size(); i = skipAscii(bytes, i)) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(bytes, i, cp);
    if (len == 0) return i;
    i += len;
  }
  return std::string_view::npos;
}

// The test has to be for UTF-8, since any byte at all can be read as Windows-1252.
TextEncoding phraseFileEncoding(std::string_view bytesAfterByteOrderMark) {
  return isValidUtf8(bytesAfterByteOrderMark) ? TextEncoding::utf8 : TextEncoding::windows1252;
}

std::size_t lengthOfCharacters(std::string_view bytes, TextEncoding encoding, std::size_t characters) {
  if (encoding == TextEncoding::windows1252) return std::min(bytes.size(), characters);
  std::size_t i = 0;
  for (std::size_t n = 0; n < characters && i < bytes.size(); ++n) {
    char32_t cp = 0;
    // An invalid byte decodes to length 0; counting it as 1 keeps the loop moving. For C3 A9 FF
    // and two characters, the result is 2 + 1 = 3.
    i += std::max<std::size_t>(decodeUtf8(bytes, i, cp), 1);
  }
  return i;
}

std::string toUtf8(std::string_view bytes, TextEncoding encoding) {
  return encoding == TextEncoding::windows1252 ? windows1252ToUtf8(bytes) : std::string(bytes);
}

}  // namespace jactomat
