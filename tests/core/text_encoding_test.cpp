// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_encoding.h"

#include <gtest/gtest.h>

namespace jactomat {
namespace {

// One text in both encodings. The fields are std::string so that a row can hold a nul byte, given
// with its length.
struct EncodingCase {
  const char* what;
  std::string windows1252;
  std::string utf8;
};

TEST(TextEncoding, Windows1252RoundTrip) {
  const EncodingCase cases[] = {
      {"ascii", "Jact", "Jact"},
      {"latin letters", "\xE9t\xE9 \xE0 No\xEBl \xC7", "été à Noël Ç"},
      {"euro and quotes", "\x80 \x93x\x94 \x85", "€ “x” …"},
      {"oe ligature", "\x9C\x8C", "œŒ"},
      {"unassigned bytes as C1 controls", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"nul byte", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  // Each row is converted both ways, so the two functions must be exact inverses on it, the five
  // unassigned bytes included: 0x81 becomes U+0081 and comes back as 0x81.
  for (const auto& c : cases) {
    EXPECT_EQ(windows1252ToUtf8(c.windows1252), c.utf8) << c.what;
    EXPECT_EQ(utf8ToWindows1252(c.utf8), c.windows1252) << c.what;
  }
}

// A well-formed character without a Windows-1252 byte costs one question mark whatever its length,
// while malformed input costs one for each byte: the six bytes of the first case give two marks,
// and the three bytes of the surrogate give three.
TEST(TextEncoding, CharactersOutsideWindows1252BecomeQuestionMarks) {
  EXPECT_EQ(utf8ToWindows1252("日本 ok"), "?? ok");
  EXPECT_EQ(utf8ToWindows1252("emoji 😀!"), "emoji ?!");
  EXPECT_EQ(utf8ToWindows1252("\xC2\x80"), "?");       // U+0080 has no byte
  EXPECT_EQ(utf8ToWindows1252("bad \xE9 byte"), "bad ? byte");
  EXPECT_EQ(utf8ToWindows1252("\xC0\xAF"), "??");      // overlong form
  EXPECT_EQ(utf8ToWindows1252("\xED\xA0\x80"), "???");  // surrogate
}

// The encoding is chosen once for a whole file: valid UTF-8 (plain ASCII included) is UTF-8, anything
// else Windows-1252, however few of its bytes are not UTF-8.
TEST(TextEncoding, AFileIsUtf8OnlyWhenAllOfItIsValidUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
  };
  // The invalid rows cover different ways to fail: a stray byte after 5,000 valid ones and more, a
  // code point beyond the last one, a sequence that ends too early, and a surrogate.
  const Case cases[] = {
      {"empty", "", TextEncoding::utf8},
      {"ascii", "[Section 1]\np1=chef\n", TextEncoding::utf8},
      {"utf-8", "p1=\xC3\xA9t\xC3\xA9", TextEncoding::utf8},
      {"windows-1252", "p1=\xE9t\xE9", TextEncoding::windows1252},
      {"utf-8 with one windows-1252 byte far on", std::string(5000, 'a') + "\xC3\xA9" + std::string(5000, 'b') + "\xE9",
       TextEncoding::windows1252},
      {"past U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::windows1252},
      {"cut short", "\xE2\x82", TextEncoding::windows1252},
      {"surrogate", "\xED\xA0\x80", TextEncoding::windows1252},
  };
  for (const Case& c : cases) EXPECT_EQ(phraseFileEncoding(c.bytes), c.encoding) << c.what;
  // The twenty letters fill positions 0 to 19, so the first other byte is at 20.
  EXPECT_EQ(firstNonAscii(std::string(20, 'a') + "\xE9"), 20u);
  // The valid pair fills 20 and 21 and must be passed over whole; the lone byte after it is at 22.
  EXPECT_EQ(firstInvalidUtf8(std::string(20, 'a') + "\xC3\xA9\xE9"), 22u);
  EXPECT_EQ(firstInvalidUtf8("\xC3\xA9"), std::string_view::npos);
}

TEST(TextEncoding, ControlCharactersAreC0ButTabDelAndC1) {
  // The range runs past 0x9F on purpose, so that both ends of the DEL to C1 block are crossed and
  // the characters above it are shown to be ordinary.
  for (char32_t cp = 0; cp < 0x200; ++cp) {
    const bool expected = (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F);
    EXPECT_EQ(isControlCharacter(cp), expected) << std::hex << static_cast<unsigned>(cp);
  }
  // Windows-1252 leaves five bytes without a character: they read as the C1 controls of their number.
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    const bool unassigned = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    // Goes through the code point, not the byte: 0x80 is the euro sign and so no control
    // character, although U+0080 is one.
    EXPECT_EQ(isControlCharacter(windows1252CodePoint(static_cast<unsigned char>(byte))), unassigned) << byte;
  }
}

}  // namespace
}  // namespace jactomat
