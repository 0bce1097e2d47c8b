// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A phrase file's bytes are Windows-1252 or UTF-8; the screen, the terminal and Qt speak Unicode. These
// conversions go between them without any platform converter, and the choice of encoding is made here,
// once for a whole file.
#include <cstddef>
#include <string>
#include <string_view>

#include "character_classes.h"

namespace jactomat {

enum class TextEncoding { utf8, windows1252 };

// How a phrase file's characters are read, decided once for the whole file: UTF-8 when its bytes (after
// any byte-order mark) are valid UTF-8, plain ASCII included; Windows-1252 otherwise.
TextEncoding phraseFileEncoding(std::string_view bytesAfterByteOrderMark);

// The bytes as UTF-8, read in `encoding`.
std::string toUtf8(std::string_view bytes, TextEncoding encoding);

// The character of a Windows-1252 byte. The five bytes that have none (0x81, 0x8D, 0x8F, 0x90, 0x9D) give
// the C1 control of the same number, as Windows does.
char32_t windows1252CodePoint(unsigned char byte);

// Each byte as its Windows-1252 character.
std::string windows1252ToUtf8(std::string_view bytes);

// Each character as its Windows-1252 byte; a character that Windows-1252 cannot hold, and a byte that
// is not part of valid UTF-8, becomes '?'.
std::string utf8ToWindows1252(std::string_view utf8);

// Appends the UTF-8 bytes of the code point `cp` (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t cp);

// Decodes the UTF-8 sequence at s[i] into `cp`: returns its length, or 0 when it is not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF are not).
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp);

// Offset of the first byte of 0x80 or more, or npos.
std::size_t firstNonAscii(std::string_view bytes);
// Offset of the first byte that is not part of valid UTF-8, or npos.
std::size_t firstInvalidUtf8(std::string_view bytes);
inline bool isAscii(std::string_view bytes) { return firstNonAscii(bytes) == std::string_view::npos; }
inline bool isValidUtf8(std::string_view bytes) { return firstInvalidUtf8(bytes) == std::string_view::npos; }

// Length in bytes of the first `characters` characters of `bytes`, read in `encoding` (a byte that is not
// part of valid UTF-8 counts as one character).
std::size_t lengthOfCharacters(std::string_view bytes, TextEncoding encoding, std::size_t characters);

}  // namespace jactomat
