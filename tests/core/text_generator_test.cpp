// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/phrase_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::ScriptedSystemCalls;
using testing::TempFolder;
using testing::writeBytes;

TEST(RuntimeRandom, FollowsTheLinearCongruentialSequence) {
  RuntimeRandom random;
  random.reseed(0);
  EXPECT_EQ(random.draw(5), 0u);
  EXPECT_EQ(random.seed(), 1u);
  EXPECT_EQ(random.draw(0), 0u);
  EXPECT_EQ(random.seed(), 134775814u);

  random.reseed(timeOfDay(12, 0, 0, 0));
  EXPECT_EQ(random.seed(), 43'200'000u);
  EXPECT_EQ(random.draw(3), 1u);
  EXPECT_EQ(random.seed(), 1'620'567'553u);
  EXPECT_EQ(random.draw(10), 4u);
  EXPECT_EQ(random.seed(), 1'838'678'534u);

  random.reseed(UINT32_MAX);
  EXPECT_EQ(random.draw(UINT32_MAX), 4'160'191'483u);
}

TEST(RuntimeRandom, RangeDrawTakesTheBoundsInEitherOrder) {
  RuntimeRandom a;
  RuntimeRandom b;
  a.reseed(43'200'000);
  b.reseed(43'200'000);
  EXPECT_EQ(a.rangeDraw(1, 4), 2);   // 1 + draw(3)
  EXPECT_EQ(b.rangeDraw(4, 1), 2);   // 1 + draw(3)
  a.reseed(0);
  EXPECT_EQ(a.rangeDraw(1, 1), 1);  // an empty range still advances the seed
  EXPECT_EQ(a.seed(), 1u);
}

std::string numberedSection(int section, int fragments) {
  std::string text = "[Section " + std::to_string(section) + "]\r\n";
  for (int k = 1; k <= fragments; ++k) {
    text += "p" + std::to_string(k) + "=s" + std::to_string(section) + "f" + std::to_string(k) + "\r\n";
  }
  return text;
}

class GeneratorTest : public ::testing::Test {
 protected:
  std::string text(std::uint32_t clock) {
    now = clock;
    return generator.generateText(generator.countSections());
  }

  TempFolder folder;
  PhraseFile file{folder.path()};
  std::uint32_t now = 0;
  TextGenerator generator{file, [this] { return now; }};
};

TEST_F(GeneratorTest, NoPhraseFileGivesNoSectionsAndAnEmptyText) {
  EXPECT_EQ(generator.countSections(), 0);
  EXPECT_EQ(generator.generateText(0), "");
  EXPECT_EQ(generator.generateText(-3), "");
}

TEST_F(GeneratorTest, SeedsOncePerTextAndContinuesTheSequenceAcrossParts) {
  writeBytes(folder / "jactomat.ini", numberedSection(1, 3) + numberedSection(2, 10) + numberedSection(3, 3));
  // 12:00:00.000 gives seed 43,200,000: the first part draws from 1,620,567,553 (2nd of 3), the second
  // from 1,838,678,534 (5th of 10), the third from 3,308,462,623 (3rd of 3).
  EXPECT_EQ(text(timeOfDay(12, 0, 0, 0)), " s1f2 s2f5 s3f3");
  // Midnight gives seed 0, then 1 and 134,775,814 (first fragments), then 3,698,175,007 (3rd of 3).
  EXPECT_EQ(text(0), " s1f1 s2f1 s3f3");
}

TEST_F(GeneratorTest, TheFirstPartDependsOnTheTimeOfDayAlone) {
  writeBytes(folder / "jactomat.ini", numberedSection(1, 10));
  EXPECT_EQ(text(timeOfDay(12, 0, 0, 0)), " s1f4");
  EXPECT_EQ(text(timeOfDay(12, 0, 0, 0)), " s1f4");
}

TEST_F(GeneratorTest, EqualSectionsMakeEveryPairOverConsecutiveClockReadings) {
  writeBytes(folder / "jactomat.ini", numberedSection(1, 3) + numberedSection(2, 3));
  std::map<std::string, int> pairs;
  const std::uint32_t start = timeOfDay(9, 30, 0, 0);
  for (std::uint32_t ms = 0; ms < 1000; ++ms) ++pairs[text(start + ms)];
  ASSERT_EQ(pairs.size(), 9u);
  for (const auto& [pair, times] : pairs) {
    EXPECT_GT(times, 70) << pair;   // about 111 each
    EXPECT_LT(times, 155) << pair;
  }
}

TEST_F(GeneratorTest, SectionsAfterAGapAreNeverReached) {
  writeBytes(folder / "jactomat.ini", numberedSection(1, 2) + numberedSection(3, 2));
  EXPECT_EQ(generator.countSections(), 1);
}

TEST_F(GeneratorTest, FragmentsAfterAGapAreNeverPicked) {
  writeBytes(folder / "jactomat.ini", "[Section 1]\np1=a\np2=b\np4=d\n");
  std::set<std::string> seen;
  for (std::uint32_t ms = 0; ms < 300; ++ms) seen.insert(text(ms * 7919));
  EXPECT_EQ(seen, (std::set<std::string>{" a", " b"}));
}

TEST_F(GeneratorTest, PartsWithoutP1ReadErreur) {
  writeBytes(folder / "jactomat.ini", "[Section 1]\np2=b\n[Section 2]\ntitre=t\n[Section 3]\np1=c\n");
  EXPECT_EQ(text(12345), " erreur erreur c");
}

TEST_F(GeneratorTest, NothingIsTrimmedOrCollapsed) {
  writeBytes(folder / "jactomat.ini", "[Section 1]\np1=\"  A  \"\n[Section 2]\np1=\n[Section 3]\np1=z\n[Section 4]\np1=\n");
  EXPECT_EQ(text(42), "   A    z ");
}

// A text is read in its file's encoding, whichever fragments were drawn: a UTF-8 file whose 2047-byte cut
// falls inside a character stays UTF-8 (the cut keeps whole characters), and a file mixing the two
// encodings reads as Windows-1252 throughout.
TEST_F(GeneratorTest, EveryTextIsReadInItsFilesEncoding) {
  const std::string ete = "\xC3\xA9t\xC3\xA9";  // "été" in UTF-8
  const std::string longCut = std::string(2046, 'x') + "\xC3\xA9";
  struct Case {
    const char* what;
    std::string file;
    std::string text;  // UTF-8, whatever the time of day
  };
  const Case cases[] = {
      {"utf-8, cut inside a character", "[Section 1]\np1=" + longCut + "\n[Section 2]\np1=" + ete + "\n",
       " " + std::string(2046, 'x') + " " + ete},
      {"utf-8 and windows-1252 mixed", "[Section 1]\np1=" + ete + "\n[Section 2]\np1=\xE9t\xE9\n",
       " \xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9 " + ete},
  };
  for (const Case& c : cases) {
    writeBytes(folder / "jactomat.ini", c.file);
    for (const std::uint32_t clock : {0u, 12345u, 86'399'999u}) EXPECT_EQ(text(clock), c.text) << c.what;
  }
}

TEST_F(GeneratorTest, EachTextSeesTheFileAsItIsNow) {
  writeBytes(folder / "jactomat.ini", numberedSection(1, 1) + numberedSection(2, 1));
  const int sections = generator.countSections();
  EXPECT_EQ(generator.generateText(sections), " s1f1 s2f1");

  writeBytes(folder / "jactomat.ini", "[Section 1]\np1=change\n");  // Section 2 removed while running
  EXPECT_EQ(generator.generateText(sections), " change erreur");
}

// A file that another program rewrites all the time, here at every look the reader takes at it: each
// text reads it once, and draws every part from that one version, whether the text is drawn whole or
// part by part as the window may draw it.
TEST(Generator, AChangingFileIsReadOncePerTextAndEachTextFromOneVersion) {
  TempFolder folder;
  const auto path = folder / "jactomat.ini";
  int version = 0;
  const auto rewrite = [&] {
    ++version;
    std::string content;
    for (int s = 1; s <= 10; ++s) content += "[Section " + std::to_string(s) + "]\np1=v" + std::to_string(version) + "\n";
    writeBytes(path, content);
  };
  rewrite();
  ScriptedSystemCalls calls;
  int opens = 0;
  calls.onStat = [&](const char* p, struct stat* status) {
    if (p == path.string()) rewrite();
    return realSystemCalls().stat(p, status);
  };
  calls.onOpen = [&](const char* p, int flags, mode_t mode) {
    if (p == path.string()) {
      ++opens;
      rewrite();
    }
    return realSystemCalls().open(p, flags, mode);
  };
  PhraseFile file(folder.path(), calls);
  TextGenerator generator(file, [] { return 12345u; });
  const std::int32_t sections = generator.countSections();
  ASSERT_EQ(sections, 10);
  const auto fromOneVersion = [](const std::string& text) {
    const std::string first = text.substr(0, text.find(' ', 1));
    std::string same;
    for (int i = 0; i < 10; ++i) same += first;
    return text == same;
  };
  for (int click = 0; click < 5; ++click) {
    opens = 0;
    const std::string whole = generator.generateText(sections);
    EXPECT_LE(opens, 2) << whole;
    EXPECT_TRUE(fromOneVersion(whole)) << whole;

    opens = 0;
    generator.startText();
    std::string byParts;
    for (std::int32_t i = 1; i <= sections; ++i) byParts += " " + generator.generatePart(i);
    EXPECT_LE(opens, 2) << byParts;
    EXPECT_TRUE(fromOneVersion(byParts)) << byParts;
  }
}

// A text is started with one reading of the clock; the next one reads it again.
TEST(Generator, ReadsTheClockOncePerText) {
  TempFolder folder;
  writeBytes(folder / "jactomat.ini", numberedSection(1, 10) + numberedSection(2, 10) + numberedSection(3, 10));
  PhraseFile file(folder.path());
  int readings = 0;
  TextGenerator generator(file, [&readings] {
    ++readings;
    return timeOfDay(12, 0, 0, 0);
  });
  EXPECT_EQ(generator.generateText(3), " s1f4 s2f5 s3f8");
  EXPECT_EQ(readings, 1);
  generator.startText();
  std::string parts;
  for (std::int32_t i = 1; i <= 3; ++i) parts += " " + generator.generatePart(i);
  EXPECT_EQ(parts, " s1f4 s2f5 s3f8");
  EXPECT_EQ(readings, 2);
  EXPECT_EQ(generator.generateText(0), "");
  EXPECT_EQ(readings, 2);
}

}  // namespace
}  // namespace jactomat
