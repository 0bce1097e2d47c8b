// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a phrase file is written, line by line: the one place that says what a line is and what it holds.
// The reader builds its lookups on it, and the tools that report on a file read it the same way.
//
// A file may start with a UTF-8 byte-order mark, which is skipped. Lines end with CR LF, LF or CR. Blanks
// (space, tab) around a line, a section name, a key name and a value are ignored. A line is:
// - blank;
// - a comment: it starts with ';';
// - a section header: "[name]" (the name runs to the first ']', or to the end of the line; what follows
//   the ']' is not read);
// - a key: "name=value", split at the first '=', with one pair of matching quotes (" or ') around the
//   value dropped;
// - otherwise ignored: a line without '=', or with nothing before it.
// A value gives the text at most its first kMaxValueBytes bytes; in a UTF-8 file it ends at the last
// whole character within them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text_encoding.h"

namespace jactomat {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::size_t kMaxValueBytes = 2047;

// Length of the byte-order mark that starts `bytes`: 3 or 0.
constexpr std::size_t byteOrderMarkLength(std::string_view bytes) {
  return bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

constexpr bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Whether bytes[i] is the last byte of a line end: an LF, or a CR that no LF follows (CR LF is one line end).
constexpr bool endsALine(std::string_view bytes, std::size_t i) {
  return bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
}

// Number of line ends whose last byte lies in bytes[from, to).
std::size_t lineEndsBetween(std::string_view bytes, std::size_t from, std::size_t to);

// Start of the line that holds the byte at `offset` (or that starts there): never before `bodyStart`, where
// the first line starts (past the byte-order mark).
std::size_t lineStartOf(std::string_view bytes, std::size_t bodyStart, std::size_t offset);

// A part of the file: offset and length in bytes from the start of the file (byte-order mark included).
struct ByteRange {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::string_view in(std::string_view bytes) const { return bytes.substr(offset, length); }
};

struct PhraseLine {
  enum class Kind { blank, comment, section, key, withoutEquals, withoutKeyName };
  Kind kind = Kind::blank;
  std::uint32_t start = 0;    // first byte of the line
  std::uint32_t content = 0;  // first byte that is not a blank (the line's end when there is none)
  std::uint32_t end = 0;      // first byte of the line end, or the end of the file
  std::uint32_t next = 0;     // first byte of the next line
  ByteRange name;             // of the section or the key
  ByteRange value;            // of a key, whole, quotes dropped
  ByteRange afterBracket;     // of a section header: what follows its ']', blanks dropped
};

// The line that starts at `start` (0 or the `next` of a line before it, past the byte-order mark for the
// first line). `bytes` is at most 4 GiB - 1 long: offsets are 32-bit.
PhraseLine readPhraseLine(std::string_view bytes, std::uint32_t start);
// The same line, its end looked for sixteen bytes at a time rather than eight: quicker on lines of more
// than a few dozen bytes, as walks through whole files meet them.
PhraseLine readPhraseLineByBlocks(std::string_view bytes, std::uint32_t start);

// What reaches the text of a key's whole `value`, in a file read in `encoding`.
constexpr std::string_view usedValue(std::string_view value, TextEncoding encoding) {
  if (value.size() <= kMaxValueBytes) return value;
  std::size_t cut = kMaxValueBytes;
  if (encoding == TextEncoding::utf8) {
    // The byte after the cut continues a character: the character starts before the cut, and goes.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  }
  return value.substr(0, cut);
}

}  // namespace jactomat
