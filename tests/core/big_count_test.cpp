// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/big_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace jactomat {
namespace {

// Checks BigCount's exact decimal digits and its conversion to 64 bits, for products from the
// empty one up to 2^3000. This helper hands the factors over through a callback by index, and the
// first test also multiplies them in one at a time, so both ways must agree.
BigCount productOf(const std::vector<std::uint32_t>& factors) {
  return BigCount::productOf(factors.size(), [&](std::uint64_t i) { return factors[i]; });
}

TEST(BigCount, ProductsPastSixtyFourBitsAreExact) {
  struct Case {
    std::vector<std::uint32_t> factors;
    const char* expected;
  };
  // 4294967295 is the largest 32-bit factor: its square still fits in 64 bits, its cube does not.
  // 2^64 is the first value that does not fit, and a zero in the middle must survive the factor
  // after it.
  const std::vector<Case> cases = {
      {{}, "1"},
      {{7}, "7"},
      {{1'000'000'000}, "1000000000"},  // exactly one limb boundary
      {{4294967295u, 4294967295u}, "18446744065119617025"},
      {{4294967295u, 4294967295u, 4294967295u}, "79228162458924105385300197375"},
      {std::vector<std::uint32_t>(21, 9), "109418989131512359209"},
      {std::vector<std::uint32_t>(64, 2), "18446744073709551616"},
      {{3, 0, 5}, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(productOf(c.factors).toDecimal(), c.expected);
    // Starts at one, so the row without factors gives "1" here too.
    BigCount stepByStep;
    for (const std::uint32_t f : c.factors) stepByStep.multiplyBy(f);
    EXPECT_EQ(stepByStep.toDecimal(), c.expected);
  }
}

TEST(BigCount, ThousandsOfFactorsGiveTheRightDigits) {
  // 2^3000 has 904 digits, starts with 1230231922161117176 and ends with 89376.
  const std::string digits = productOf(std::vector<std::uint32_t>(3000, 2)).toDecimal();
  EXPECT_EQ(digits.size(), 904u);
  EXPECT_TRUE(digits.starts_with("1230231922161117176")) << digits.substr(0, 20);
  EXPECT_TRUE(digits.ends_with("89376")) << digits.substr(digits.size() - 5);
}

TEST(BigCount, TellsWhetherSixtyFourBitsHoldIt) {
  EXPECT_EQ(BigCount(12345).toUint64(), 12345u);
  // 2^63 fits and 2^64 gives nullopt rather than wrapping to 0.
  EXPECT_EQ(productOf(std::vector<std::uint32_t>(63, 2)).toUint64(), std::uint64_t{1} << 63);
  EXPECT_EQ(productOf({4294967295u, 4294967295u, 1}).toUint64(), 18446744065119617025u);
  EXPECT_EQ(productOf(std::vector<std::uint32_t>(64, 2)).toUint64(), std::nullopt);
}

}  // namespace
}  // namespace jactomat
