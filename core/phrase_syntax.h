// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a phrase file is written, line by line: what a line is and what it holds. The reader
// (ini_document.h) is the one that cuts a file into such lines.
//
// A file may start with a UTF-8 byte-order mark, which is skipped. Lines end with CR LF, LF or CR. Blanks
// (character_classes.h) around a line, a section name, a key name and a value are ignored. A line is:
// - blank;
// - a comment: it starts with ';' (names.h);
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

#include "character_classes.h"
#include "text_encoding.h"

namespace jactomat {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::size_t kMaxValueBytes = 2047;

// Length of the byte-order mark that starts `bytes`: 3 or 0.
constexpr std::size_t byteOrderMarkLength(std::string_view bytes) {
  return bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// A part of the file: offset and length in bytes from the start of the file (byte-order mark included).
struct ByteRange {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::string_view in(std::string_view bytes) const { return bytes.substr(offset, length); }
};

struct PhraseLine {
  enum class Kind { blank, comment, section, key, withoutEquals, withoutKeyName };
  Kind kind = Kind::blank;
  std::uint32_t number = 0;   // 1-based
  std::uint32_t start = 0;    // first byte of the line
  std::uint32_t content = 0;  // first byte that is not a blank (the line's end when there is none)
  std::uint32_t end = 0;      // first byte of the line end, or the end of the file
  std::uint32_t next = 0;     // first byte of the next line
  ByteRange name;             // of the section or the key
  ByteRange value;            // of a key, whole, quotes dropped
  ByteRange afterBracket;     // of a section header: what follows its ']', blanks dropped
};

// What reaches the text of a key's whole `value`, in a file read in `encoding`.
constexpr std::string_view usedValue(std::string_view value, TextEncoding encoding) {
  if (value.size() <= kMaxValueBytes) return value;
  std::size_t cut = kMaxValueBytes;
  if (encoding == TextEncoding::utf8) {
    // The byte after the cut goes on with a character: the character starts before the cut, and goes.
    while (cut > 0 && isUtf8Continuation(static_cast<unsigned char>(value[cut]))) --cut;
  }
  return value.substr(0, cut);
}

}  // namespace jactomat
