// SPDX-License-Identifier: GPL-3.0-or-later
#include "big_count.h"

#include <cstdio>

namespace jactomat {

// The default limb of 1 is cleared first. 1234567890123 gives the limbs 567890123 and 1234, and
// the do loop gives 0 its single limb.
BigCount::BigCount(std::uint64_t value) {
  limbs_.clear();
  do {
    limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
    value /= kBase;
  } while (value != 0);
}

void BigCount::multiplyBySmall(std::uint64_t factor) {
  if (factor == 1) return;
  if (factor == 0) {
    // Zero shrinks to one limb, so that it compares equal to BigCount(0).
    limbs_.assign(1, 0);
    return;
  }
  // A limb is below 2^30 and the factor at most 2^33, so limb * factor + carry stays below 2^64.
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t product = limb * factor + carry;
    limb = static_cast<std::uint32_t>(product % kBase);
    carry = product / kBase;
  }
  while (carry != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
    carry /= kBase;
  }
}

void BigCount::multiplyBy(std::uint32_t factor) { multiplyBySmall(factor); }

std::optional<std::uint64_t> BigCount::toUint64() const {
  std::uint64_t value = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    // Tested before multiplying, so that nothing overflows: at 18446744073 a last limb of
    // 709551615 still fits, and 709551616 does not.
    if (value > (UINT64_MAX - limbs_[i]) / kBase) return std::nullopt;
    value = value * kBase + limbs_[i];
  }
  return value;
}

std::string BigCount::toDecimal() const {
  std::string digits = std::to_string(limbs_.back());
  char chunk[16];
  for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
    // Lower limbs are padded to nine digits: limbs 5 and 1 give 1000000005, not 15.
    std::snprintf(chunk, sizeof chunk, "%09u", static_cast<unsigned>(limbs_[i]));
    digits += chunk;
  }
  return digits;
}

}  // namespace jactomat
