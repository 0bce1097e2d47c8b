// SPDX-License-Identifier: GPL-3.0-or-later
// The sample phrase file that ships with the program, as the core reads it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "core/names.h"
#include "core/phrase_file.h"
#include "core/text_encoding.h"
#include "core/text_generator.h"

namespace jactomat {
namespace {

// Binary mode keeps each CR that the tests look for. A file that cannot be opened gives an empty
// string rather than an error, so the caller has to check for that.
std::string sampleBytes() {
  std::ifstream in(std::string(SAMPLE_FOLDER) + "/jactomat.ini", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SamplePhraseFile, IsWindows1252WithCrLfLineEnds) {
  const std::string bytes = sampleBytes();
  // This has to stop the test: on an empty string, size() - 2 below would wrap round to a huge
  // position and substr would throw.
  ASSERT_FALSE(bytes.empty());
  EXPECT_FALSE(isAscii(bytes));
  EXPECT_FALSE(isValidUtf8(bytes)) << "accented letters must be single Windows-1252 bytes";
  // Both directions are checked, so a pair in the wrong order fails as surely as a lone CR or a
  // lone LF.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (bytes[i] == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(SamplePhraseFile, HasAtLeastSixSectionsOfEightFragments) {
  PhraseFile file(SAMPLE_FOLDER);
  const auto sample = file.current();
  EXPECT_GE(sample->sectionCount(), 6u);
  for (std::uint32_t section = 1; section <= sample->sectionCount(); ++section) {
    EXPECT_GE(sample->fragmentCount(section), 8u) << sectionName(section);
  }
}

TEST(SamplePhraseFile, EveryTextIsOneOrTwoWholeSentences) {
  PhraseFile file(SAMPLE_FOLDER);
  std::uint32_t now = 0;
  // The clock is the variable itself, taken by reference: moving it in the loop below is what
  // gives each text another seed.
  TextGenerator generator(file, [&now] { return now; });
  const std::int32_t sections = generator.countSections();
  // The step is 172,800 ms, which makes 500 texts spread evenly from midnight to the end of the
  // day.
  for (now = 0; now < 86'400'000; now += 86'400'000 / 500) {
    const std::string text = generator.generateText(sections);
    // Stops the test before text[1] is read from a text too short to have one.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text[0], ' ');
    // The cast matters, as isupper is undefined for a negative char. It looks at one byte, so in
    // the default C locale a sentence has to open with an unaccented capital.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[1]))) << text;
    EXPECT_TRUE(text.back() == '.' || text.back() == '!') << text;
    EXPECT_EQ(text.find("erreur"), std::string::npos) << text;
    EXPECT_EQ(text.find("  "), std::string::npos) << text;
    EXPECT_EQ(text.find(" ,"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace jactomat
