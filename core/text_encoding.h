#pragma once
// The program's texts are Windows-1252 bytes; the screen, the terminal and Qt speak Unicode. These
// conversions go between the two without any platform converter.
#include <cstddef>
#include <string>
#include <string_view>

namespace jactomat {

// Each byte as its Windows-1252 character (the five unassigned bytes as the C1 controls of the same
// number, as Windows does).
std::string windows1252ToUtf8(std::string_view bytes);

// Each character as its Windows-1252 byte; a character that Windows-1252 cannot hold, and a byte that
// is not part of valid UTF-8, becomes '?'.
std::string utf8ToWindows1252(std::string_view utf8);

// Decodes the UTF-8 sequence at s[i] into `cp`: returns its length, or 0 when it is not valid UTF-8
// (overlong forms, surrogates and code points past U+10FFFF are not).
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp);

bool isValidUtf8(std::string_view bytes);
bool isAscii(std::string_view bytes);

// How a phrase file's bytes are meant: UTF-8 when they are valid UTF-8 and hold some non-ASCII
// character (a file written on Linux), Windows-1252 otherwise. Returns the text as UTF-8.
std::string phraseTextToUtf8(std::string_view bytes);

}  // namespace jactomat
