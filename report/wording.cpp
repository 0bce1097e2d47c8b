// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/wording.h"

namespace jactomat {

// `total` must be at least the number of items, or the unsigned subtraction below wraps around.
// Three items of 15 end with " … et 12 autres", and then commas alone separate them.
std::string listed(const std::vector<std::string>& items, std::uint64_t total) {
  const bool whole = total == items.size();
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() && whole ? " et " : ", ";
    text += items[i];
  }
  if (!whole) text += andOthers(total - items.size());
  return text;
}

std::string andOthers(std::uint64_t others) {
  return " … et " + std::to_string(others) + (others == 1 ? " autre" : " autres");
}

std::string groupedDigits(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes wherever the digits left are a multiple of three: in "4999990", before the
    // second (6 left) and the fifth (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
    text += digits[i];
  }
  return text;
}

}  // namespace jactomat
