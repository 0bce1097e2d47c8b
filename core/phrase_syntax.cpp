#include "phrase_syntax.h"

#include <cstring>

namespace jactomat {
namespace {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Position of the first c in s[from, to), or to.
std::uint32_t findInLine(std::string_view s, char c, std::uint32_t from, std::uint32_t to) {
  const void* hit = std::memchr(s.data() + from, c, to - from);
  return hit ? static_cast<std::uint32_t>(static_cast<const char*>(hit) - s.data()) : to;
}

ByteRange rangeOf(std::uint32_t begin, std::uint32_t end) { return {begin, end - begin}; }

}  // namespace

PhraseLine readPhraseLine(std::string_view s, std::uint32_t start) {
  const auto n = static_cast<std::uint32_t>(s.size());
  PhraseLine line;
  line.start = start;
  std::uint32_t end = start;
  while (end < n && !isLineEnd(s[end])) ++end;
  line.end = end;
  line.next = end;
  if (end < n) line.next += (s[end] == '\r' && end + 1 < n && s[end + 1] == '\n') ? 2 : 1;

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

}  // namespace jactomat
