// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrase_syntax.h"

#include <algorithm>
#include <cstring>

#include "byte_block.h"

namespace jactomat {
namespace {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Position of the first c in s[from, to), or to.
std::uint32_t findInLine(std::string_view s, char c, std::uint32_t from, std::uint32_t to) {
  const void* hit = std::memchr(s.data() + from, c, to - from);
  return hit ? static_cast<std::uint32_t>(static_cast<const char*>(hit) - s.data()) : to;
}

ByteRange rangeOf(std::uint32_t begin, std::uint32_t end) { return {begin, end - begin}; }

// Position of the first line-end byte from `from` on, or n; eight bytes at a time while there is none.
std::uint32_t findLineEnd(std::string_view s, std::uint32_t from, std::uint32_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto hasZeroByte = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  std::uint32_t i = from;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (hasZeroByte(word ^ ('\n' * kOnes)) || hasZeroByte(word ^ ('\r' * kOnes))) break;
  }
  while (i < n && !isLineEnd(s[i])) ++i;
  return i;
}

// Position of the first line-end byte from `from` on, or n; sixteen bytes at a time while there is none.
std::uint32_t findLineEndByBlocks(std::string_view s, std::uint32_t from, std::uint32_t n) {
  std::uint32_t i = from;
  for (; i + kByteBlockSize <= n; i += kByteBlockSize) {
    const ByteBlock block = loadByteBlock(s.data() + i);
    const ByteMask ends = (block == '\n') | (block == '\r');
    if (anyByte(ends)) return i + static_cast<std::uint32_t>(firstByte(ends));
  }
  while (i < n && !isLineEnd(s[i])) ++i;
  return i;
}

// The line that starts at `start`, whose end `findEnd` looks for.
template <std::uint32_t (*findEnd)(std::string_view, std::uint32_t, std::uint32_t)>
PhraseLine readLineWith(std::string_view s, std::uint32_t start) {
  const auto n = static_cast<std::uint32_t>(s.size());
  PhraseLine line;
  line.start = start;
  const std::uint32_t end = start < n ? findEnd(s, start, n) : start;
  line.end = end;
  line.next = end;
  if (end < n) line.next += endsALine(s, end) ? 1 : 2;

  std::uint32_t b = start;
  std::uint32_t e = end;
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  line.content = b;
  if (b == e) return line;
  if (s[b] == ';') {
    line.kind = PhraseLine::Kind::comment;
    return line;
  }

  if (s[b] == '[') {
    std::uint32_t nb = b + 1;
    const std::uint32_t close = findInLine(s, ']', nb, e);
    std::uint32_t ne = close;
    while (nb < ne && isBlank(s[nb])) ++nb;
    while (ne > nb && isBlank(s[ne - 1])) --ne;
    line.kind = PhraseLine::Kind::section;
    line.name = rangeOf(nb, ne);
    std::uint32_t tail = close < e ? close + 1 : e;
    while (tail < e && isBlank(s[tail])) ++tail;
    line.afterBracket = rangeOf(tail, e);
    return line;
  }

  const std::uint32_t eq = findInLine(s, '=', b, e);
  if (eq == e) {
    line.kind = PhraseLine::Kind::withoutEquals;
    return line;
  }
  std::uint32_t ke = eq;
  while (ke > b && isBlank(s[ke - 1])) --ke;
  if (ke == b) {
    line.kind = PhraseLine::Kind::withoutKeyName;
    return line;
  }
  std::uint32_t vb = eq + 1;
  std::uint32_t ve = e;
  while (vb < ve && isBlank(s[vb])) ++vb;
  if (ve - vb >= 2 && s[vb] == s[ve - 1] && (s[vb] == '"' || s[vb] == '\'')) {
    ++vb;
    --ve;
  }
  line.kind = PhraseLine::Kind::key;
  line.name = rangeOf(b, ke);
  line.value = rangeOf(vb, ve);
  return line;
}

}  // namespace

PhraseLine readPhraseLine(std::string_view s, std::uint32_t start) { return readLineWith<findLineEnd>(s, start); }

PhraseLine readPhraseLineByBlocks(std::string_view s, std::uint32_t start) {
  return readLineWith<findLineEndByBlocks>(s, start);
}

std::size_t lineEndsBetween(std::string_view bytes, std::size_t from, std::size_t to) {
  const char* b = bytes.data();
  std::size_t count = 0;
  std::size_t i = from;
  // endsALine for sixteen bytes at once, while the byte after them is in the file: each of the sixteen
  // counters takes at most 255 line ends before they are added up.
  const auto blockFits = [&] { return i + kByteBlockSize < bytes.size() && i + kByteBlockSize <= to; };
  while (blockFits()) {
    ByteBlock counters{};
    for (int n = 0; n < 255 && blockFits(); ++n, i += kByteBlockSize) {
      const ByteBlock here = loadByteBlock(b + i);
      const ByteBlock after = loadByteBlock(b + i + 1);
      counters -= (ByteBlock)((here == '\n') | ((here == '\r') & (after != '\n')));
    }
    count += sumOfBytes(counters);
  }
  for (; i < to; ++i) count += endsALine(bytes, i) ? 1 : 0;
  return count;
}

std::size_t lineStartOf(std::string_view bytes, std::size_t bodyStart, std::size_t offset) {
  std::size_t start = std::min(offset, bytes.size());
  while (start > bodyStart && !endsALine(bytes, start - 1)) --start;
  return std::max(start, bodyStart);
}

}  // namespace jactomat
