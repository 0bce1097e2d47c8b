// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the phrase file that both the reader and the checker take from core: the names the
// program asks for, and the part of a value that reaches a text.
#include <gtest/gtest.h>

#include <limits>

#include "core/names.h"
#include "core/phrase_syntax.h"

namespace jactomat {
namespace {

// Checks two sets of rules with tables of inputs and expected results. Names are first built from
// numbers and then recognised again, where letter case is ignored but a sign, a leading zero, an
// extra blank or trailing text makes the name unknown. Values are then cut to the length a text
// may use, in a way that depends on the encoding. The functions are called directly, without a
// file or a document.
TEST(Names, AreMadeAndRecognisedAsTheProgramAsksForThem) {
  EXPECT_EQ(sectionName(12), "Section 12");
  EXPECT_EQ(fragmentKey(3), "p3");
  struct Case {
    std::string name;
    std::optional<std::uint64_t> section;
    std::optional<std::uint64_t> fragment;
  };
  constexpr auto kHuge = std::numeric_limits<std::uint64_t>::max();
  // Each name is put to both functions, so a section name must also fail as a fragment key and the
  // reverse. Numbers past 64 bits stop at the largest value instead of wrapping round to a small
  // one that could match a real section.
  const Case cases[] = {
      {"Section 1", 1, std::nullopt},
      {"SECTION 42", 42, std::nullopt},
      {"section 18446744073709551616", kHuge, std::nullopt},  // past 64 bits, still "Section N"
      {"Section 0", std::nullopt, std::nullopt},
      {"Section 01", std::nullopt, std::nullopt},
      {"Section1", std::nullopt, std::nullopt},
      {"Section  1", std::nullopt, std::nullopt},
      {"Section +1", std::nullopt, std::nullopt},
      {"Section 1a", std::nullopt, std::nullopt},
      {"Section ", std::nullopt, std::nullopt},
      {"p1", std::nullopt, 1},
      {"P2000", std::nullopt, 2000},
      {"p99999999999999999999999", std::nullopt, kHuge},
      {"p0", std::nullopt, std::nullopt},
      {"p02", std::nullopt, std::nullopt},
      {"p-1", std::nullopt, std::nullopt},
      {"p1x", std::nullopt, std::nullopt},
      {"p", std::nullopt, std::nullopt},
      {"titre", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sectionNumberOf(c.name), c.section) << c.name;
    EXPECT_EQ(fragmentNumberOf(c.name), c.fragment) << c.name;
  }
  // Leading zeros are accepted here, so it is the name functions that turn down "Section 01" and
  // "p02".
  EXPECT_EQ(decimalNumber("007"), 7u);
  EXPECT_EQ(decimalNumber(""), std::nullopt);
}

TEST(UsedValue, KeepsAtMost2047BytesAndNeverHalfAUtf8Character) {
  const std::string e = "\xC3\xA9";     // é, two bytes
  const std::string euro = "\xE2\x82\xAC";  // €, three bytes
  struct Case {
    const char* what;
    std::string value;
    TextEncoding encoding;
    std::size_t used;
  };
  // After 2046 letters, a two-byte character would end at byte 2048, so it is dropped whole and
  // 2046 bytes remain; three bytes after 2045 letters leave 2045. Windows-1252 has one byte per
  // character, so its cut falls at 2047 exactly.
  const Case cases[] = {
      {"short", "abc", TextEncoding::utf8, 3},
      {"exactly 2047", std::string(2047, 'a'), TextEncoding::utf8, 2047},
      {"ascii past 2047", std::string(3000, 'a'), TextEncoding::utf8, 2047},
      {"a character ending at 2047", std::string(2045, 'a') + e + "b", TextEncoding::utf8, 2047},
      {"a character across 2047", std::string(2046, 'a') + e + e, TextEncoding::utf8, 2046},
      {"a three-byte character across 2047", std::string(2045, 'a') + euro, TextEncoding::utf8, 2045},
      {"windows-1252 cut at 2047 whatever the bytes", std::string(2046, 'a') + e + e, TextEncoding::windows1252, 2047},
  };
  for (const Case& c : cases) EXPECT_EQ(usedValue(c.value, c.encoding).size(), c.used) << c.what;
}

}  // namespace
}  // namespace jactomat
