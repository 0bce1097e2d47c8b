// SPDX-License-Identifier: GPL-3.0-or-later
// What the advice and the grammar check report with: the share of texts, lists and large numbers in
// French.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/big_count.h"
#include "report/share.h"
#include "report/wording.h"

namespace jactomat {
namespace {

// Pins the French wording of shares, lists and long numbers by comparing whole strings, so a
// change of rounding, plural or decimal comma fails a case. A share given a count of texts is
// scaled to it: 2 of 6 over 36 texts reads 12 sur 36. Without a count, the fraction is reduced and
// shown as a percentage with two decimals at most, so 6 of 8 reads 75 % and 3 sur 4. The readable
// count tested next has the same limit that the largest counted case stays just below.
TEST(DescribeShare, CountsOrPercentages) {
  struct Case {
    std::uint64_t part;
    std::uint64_t whole;
    // With std::nullopt the wording turns to percentages. In the cases that give a count, part *
    // textCount / whole is a whole number: 1 of 4 over 999999999996 texts is 249999999999.
    std::optional<std::uint64_t> textCount;
    const char* expected;
  };
  const Case cases[] = {
      {1, 6, 6, "touche 1 texte sur 6"},
      {2, 6, 36, "touche 12 textes sur 36"},
      {34, 54, 54, "touche 34 textes sur 54"},
      {6, 6, 6, "touche 6 textes sur 6"},
      {1, 4, kTextCountTooLongToRead - 4, "touche 249999999999 textes sur 999999999996"},
      {1, 4, std::nullopt, "touche 25 % des textes (exactement 1 sur 4)"},
      {6, 8, std::nullopt, "touche 75 % des textes (exactement 3 sur 4)"},
      {3, 8, std::nullopt, "touche 37,5 % des textes (exactement 3 sur 8)"},
      {1, 3, std::nullopt, "touche 33,33 % des textes (exactement 1 sur 3)"},
      {2, 3, std::nullopt, "touche 66,67 % des textes (exactement 2 sur 3)"},
      {4'000'000, 4'000'000, std::nullopt, "touche tous les textes"},
      {1, 4'000'000, std::nullopt, "touche moins de 0,01 % des textes (exactement 1 sur 4000000)"},
      {3'999'999, 4'000'000, std::nullopt, "touche plus de 99,99 % des textes (exactement 3999999 sur 4000000)"},
      {UINT32_MAX, std::uint64_t{UINT32_MAX} * UINT32_MAX, std::nullopt,
       "touche moins de 0,01 % des textes (exactement 1 sur 4294967295)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describeShare(c.part, c.whole, c.textCount), c.expected) << c.part << "/" << c.whole;
  }
}

// A count of texts is read out below a million million, as a share's "sur N"; from there on, shares are
// percentages.
TEST(ReadableTextCount, StopsAtAMillionMillion) {
  EXPECT_EQ(readableTextCount(BigCount(54)), 54u);
  EXPECT_EQ(readableTextCount(BigCount(kTextCountTooLongToRead - 1)), kTextCountTooLongToRead - 1);
  EXPECT_EQ(readableTextCount(BigCount(kTextCountTooLongToRead)), std::nullopt);
  BigCount huge(UINT64_MAX);
  // Ten times UINT64_MAX no longer fits in the std::uint64_t that would be returned, so the answer
  // has to be std::nullopt.
  huge.multiplyBy(10);
  EXPECT_EQ(readableTextCount(huge), std::nullopt);
}

TEST(Wording, ListsAndNumbers) {
  EXPECT_EQ(listed({"a"}), "a");
  EXPECT_EQ(listed({"a", "b"}), "a et b");
  EXPECT_EQ(listed({"a", "b", "c"}), "a, b et c");
  // The second argument is the full number of items, shown ones included: 15 - 3 leaves 12 autres,
  // and 4 - 3 leaves 1, which takes the singular.
  EXPECT_EQ(listed({"3", "5", "9"}, 15), "3, 5, 9 … et 12 autres");
  EXPECT_EQ(listed({"3", "5", "9"}, 4), "3, 5, 9 … et 1 autre");
  EXPECT_EQ(groupedDigits(0), "0");
  EXPECT_EQ(groupedDigits(999), "999");
  EXPECT_EQ(groupedDigits(1000), "1 000");
  EXPECT_EQ(groupedDigits(4'999'990), "4 999 990");
  EXPECT_EQ(groupedDigits(UINT64_MAX), "18 446 744 073 709 551 615");
}

}  // namespace
}  // namespace jactomat
