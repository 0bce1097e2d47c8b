// SPDX-License-Identifier: GPL-3.0-or-later
#include "saving/banner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace jactomat {
namespace {

// Checks the banner of a save file byte by byte, then line by line when the year or the address
// changes its layout. The helper cuts the bytes at each CR LF and keeps empty lines, so that
// indexes and line counts match the banner's own. Framed lines are 53 bytes wide: 9 spaces, a
// star, 42 bytes of content and a star. The later tests use contents that fill or pass those 42
// bytes.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  // After the last CR LF, `at` stands at the end of the bytes, unless text without a line end
  // follows. EXPECT is needed here because ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_EQ(at, bytes.size()) << "the banner does not end with CR LF";
  return lines;
}

TEST(Banner, IsTheNineteenFramedLinesInWindows1252) {
  const std::string expected =
      "         ********************************************\r\n"
      "         *                                          *\r\n"
      "         *            JACTOMAT UNIVERSEL            *\r\n"
      "         *                                          *\r\n"
      "         *      Jact Assist\xE9 par Ordinateur v1.0    *\r\n"
      "         *                                          *\r\n"
      "         *                    par                   *\r\n"
      "         *                                          *\r\n"
      "         *                    l'\xE9quipe Jactomat     *\r\n"
      "         *                                          *\r\n"
      "         *         \xA9 2026, tous droits r\xE9serv\xE9s     *\r\n"
      "         *                                          *\r\n"
      "         *         http://jactomat.example.org/     *\r\n"
      "         *                                          *\r\n"
      "         ********************************************\r\n"
      "\r\n"
      "\r\n"
      "*************************************************************\r\n"
      "\r\n";
  EXPECT_EQ(saveFileBanner("jactomat.example.org", 2026), expected);
}

TEST(Banner, RightsNoticeRunsFromTheFirstYearToTheGivenOne) {
  const auto lines = linesOf(saveFileBanner("jactomat.example.org", 2031));
  ASSERT_EQ(lines.size(), 19u);
  // The longer notice takes 33 bytes after its margin of 9, which makes exactly 42: the closing
  // star follows with no space.
  EXPECT_EQ(lines[10], "         *         \xA9 2026-2031, tous droits r\xE9serv\xE9s*");
}

TEST(Banner, AddressTooWideForItsMarginMovesLeftThenGoesOnOverFurtherLines) {
  const std::string host33(33, 'h');  // "http://" + host + "/" is 41 characters
  auto lines = linesOf(saveFileBanner(host33, 2026));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[12], "         * http://" + host33 + "/*");

  const std::string host50(50, 'h');  // 58 characters: two framed lines
  lines = linesOf(saveFileBanner(host50, 2026));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[12], "         *http://" + std::string(35, 'h') + "*");
  EXPECT_EQ(lines[13], "         *" + std::string(15, 'h') + "/" + std::string(26, ' ') + "*");
  for (const auto& line : lines) {
    // Only framed lines start with a space; the empty lines and the long row of stars have other
    // widths.
    if (!line.empty() && line.front() == ' ') {
      EXPECT_EQ(line.size(), 53u) << line;
    }
  }
}

}  // namespace
}  // namespace jactomat
