// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An exact whole number that grows without limit by multiplication: the number of different texts a
// phrase file can make, which easily passes what 64 bits hold.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jactomat {

class BigCount {
 public:
  BigCount() = default;  // one
  explicit BigCount(std::uint64_t value);

  // Multiplies by `factor`; any value a section's fragment count can take.
  void multiplyBy(std::uint32_t factor);
  // The product of factor(0), factor(1), ... factor(count - 1) (any value a section's fragment count can
  // take), multiplied in as few passes over the digits as possible.
  template <typename Factor>
  static BigCount productOf(std::uint64_t count, Factor&& factor) {
    BigCount result;
    std::uint64_t pending = 1;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint32_t f = factor(i);
      if (f == 0) return BigCount(0);
      if (pending > kMaxSmallFactor / f) {
        result.multiplyBySmall(pending);
        pending = 1;
      }
      pending *= f;
    }
    result.multiplyBySmall(pending);
    return result;
  }

  std::string toDecimal() const;
  // The value, when 64 bits hold it.
  std::optional<std::uint64_t> toUint64() const;
  bool operator==(const BigCount&) const = default;

 private:
  void multiplyBySmall(std::uint64_t factor);  // factor <= kMaxSmallFactor

  static constexpr std::uint64_t kBase = 1'000'000'000;  // each limb holds nine decimal digits
  static constexpr std::uint64_t kMaxSmallFactor = std::uint64_t{1} << 33;
  std::vector<std::uint32_t> limbs_{1};  // least significant first; no leading zero limbs except for 0
};

}  // namespace jactomat
