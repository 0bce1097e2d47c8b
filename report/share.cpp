// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/share.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace jactomat {
namespace {

// "12,5" for 12.5: a percentage with at most two decimals, in the French way.
std::string percentText(double percent) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", percent);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  // The loop above stops at the point at the latest, since two decimals are always printed:
  // "12.50" becomes "12.5", while "25.00" becomes "25." and loses its point here. The zeros of
  // "100.00" before the point are thus kept.
  if (text.back() == '.') text.pop_back();
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

std::optional<std::uint64_t> readableTextCount(const BigCount& textCount) {
  const std::optional<std::uint64_t> count = textCount.toUint64();
  if (count && *count >= kTextCountTooLongToRead) return std::nullopt;
  return count;
}

std::string describeShare(std::uint64_t part, std::uint64_t whole, std::optional<std::uint64_t> textCount) {
  const std::uint64_t divisor = std::gcd(part, whole);
  part /= divisor;
  whole /= divisor;
  if (textCount) {
    // Dividing first is exact, since `whole` divides the count, and keeps the product from
    // overflowing: 2 out of 12 in a file of 24 texts is reduced to 1 out of 6, then 24 / 6 * 1
    // gives 4.
    const std::uint64_t touched = *textCount / whole * part;
    return "touche " + std::to_string(touched) + (touched == 1 ? " texte" : " textes") + " sur " +
           std::to_string(*textCount);
  }
  const std::string fraction = "(exactement " + std::to_string(part) + " sur " + std::to_string(whole) + ")";
  if (part == whole) return "touche tous les textes";
  const double percent = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  // Below 0.005 two decimals would round to "0", and from 99.995 on to "100", which would read as
  // no text or every text; these bounds are told instead, with the exact fraction beside them.
  if (percent < 0.005) return "touche moins de 0,01 % des textes " + fraction;
  if (percent >= 99.995) return "touche plus de 99,99 % des textes " + fraction;
  return "touche " + percentText(percent) + " % des textes " + fraction;
}

}  // namespace jactomat
