// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Name comparison of the phrase file: letters A-Z match a-z, every other byte only itself.
#include <cstdint>
#include <string_view>

namespace jactomat {

constexpr unsigned char foldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

constexpr std::uint64_t hashIgnoringCase(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= foldCase(static_cast<unsigned char>(c));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace jactomat
