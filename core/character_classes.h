// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classes of characters that the phrase file's rules and the checker speak of, each said once.
#include <cstdint>

namespace jactomat {

// A blank: what the reader drops around names and values.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A byte of a line end (CR LF, LF or CR).
constexpr bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// A byte that goes on with a UTF-8 character rather than starting one.
constexpr bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A character that moves the cursor, rings, or starts a sequence rather than showing a sign: the C0
// controls but tab, DEL, and the C1 controls U+0080 to U+009F.
constexpr bool isControlCharacter(char32_t cp) { return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace jactomat
