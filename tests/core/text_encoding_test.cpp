#include "text_encoding.h"

#include <gtest/gtest.h>

namespace jactomat {
namespace {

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
  for (const auto& c : cases) {
    EXPECT_EQ(windows1252ToUtf8(c.windows1252), c.utf8) << c.what;
    EXPECT_EQ(utf8ToWindows1252(c.utf8), c.windows1252) << c.what;
  }
}

TEST(TextEncoding, CharactersOutsideWindows1252BecomeQuestionMarks) {
  EXPECT_EQ(utf8ToWindows1252("日本 ok"), "?? ok");
  EXPECT_EQ(utf8ToWindows1252("emoji 😀!"), "emoji ?!");
  EXPECT_EQ(utf8ToWindows1252("\xC2\x80"), "?");       // U+0080 has no byte
  EXPECT_EQ(utf8ToWindows1252("bad \xE9 byte"), "bad ? byte");
  EXPECT_EQ(utf8ToWindows1252("\xC0\xAF"), "??");      // overlong form
  EXPECT_EQ(utf8ToWindows1252("\xED\xA0\x80"), "???");  // surrogate
}

TEST(TextEncoding, PhraseTextIsUtf8OnlyWhenValidAndNotPlainAscii) {
  EXPECT_EQ(phraseTextToUtf8("chef"), "chef");
  EXPECT_EQ(phraseTextToUtf8("\xE9t\xE9"), "été");          // Windows-1252
  EXPECT_EQ(phraseTextToUtf8("été"), "été");                // already UTF-8
  EXPECT_EQ(phraseTextToUtf8("\xC3\xA9 \xE9"), "Ã© é");     // mixed: taken as Windows-1252
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));             // past U+10FFFF
  EXPECT_FALSE(isValidUtf8("\xE2\x82"));                     // cut short
}

}  // namespace
}  // namespace jactomat
