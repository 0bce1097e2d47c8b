// SPDX-License-Identifier: GPL-3.0-or-later
// Bad phrase files: whatever the bytes, the reader answers, and answers what a plain reading of the same
// bytes gives. What they cost in memory is measured by the benchmark bench_memory.
#include <gtest/gtest.h>

#include <random>

#include "core/ini_document.h"
#include "core/names.h"
#include "core/phrase_file.h"
#include "core/text_generator.h"
#include "tests/support/plain_reading.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::PlainReading;
using testing::TempFolder;
using testing::writeBytes;

// Random bytes, and random bytes with the signs of the syntax strewn among them: the lines cover the file
// end to end, a walk tells every header once, and the generator's answers are the plain reading's.
TEST(Robustness, RandomBinaryAndNulBytes) {
  std::mt19937 random(1);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(1 + random() % 20000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    if (round % 2) {
      for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = "[]=\r\n; p1\0"[random() % 10];
      for (std::size_t i = 0; i + 16 < bytes.size(); i += 97 + random() % 200) {
        bytes.replace(i, 16, "\n[Section " + std::to_string(1 + random() % 4) + "]\np1=");
      }
    }
    const IniDocument doc = IniDocument::parse(bytes);
    std::uint32_t next = doc.bodyStart();
    std::uint32_t headers = 0;
    doc.forEachLine([&](const PhraseLine& line) {
      ASSERT_EQ(line.start, next);
      ASSERT_LE(line.start, line.content);
      ASSERT_LE(line.content, line.end);
      ASSERT_LE(line.end, line.next);
      ASSERT_LT(line.start, line.next);
      next = line.next;
      if (line.kind == PhraseLine::Kind::section) ++headers;
    });
    ASSERT_EQ(next, bytes.size());

    struct Count final : IniDocument::Walker {
      std::uint32_t sections = 0;
      void section(const IniDocument::Section&) override { ++sections; }
    } walk;
    doc.walk(walk);
    EXPECT_EQ(walk.sections, headers);

    const PlainReading plain(bytes);
    ASSERT_EQ(doc.sectionCount(), plain.sectionCount());
    for (std::uint32_t n = 1; n <= doc.sectionCount() + 1; ++n) {
      ASSERT_EQ(doc.fragmentCount(n), plain.fragmentCount(sectionName(n)));
      for (std::uint32_t k = 1; k <= doc.fragmentCount(n); ++k) {
        ASSERT_EQ(doc.fragment(n, k), plain.value(sectionName(n), fragmentKey(k)));
      }
    }
  }
}

TEST(Robustness, FiftyMegabytesOnOneLine) {
  TempFolder folder;
  std::string line(50u << 20, 'x');
  line.replace(0, 12, "[Section 1]\n");
  line[1000] = '[';  // an unclosed header far from its end, then no '=' anywhere
  writeBytes(folder / "jactomat.ini", line);
  PhraseFile file(folder.path());
  TextGenerator generator(file, [] { return 0u; });
  EXPECT_EQ(generator.countSections(), 0);
  EXPECT_EQ(generator.generateText(1), " erreur");
}

TEST(Robustness, ManyLinesWithoutEqualsOrClosingBracket) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += i % 2 ? "[pas de fin\n" : "pas de egal\n";
  const IniDocument doc = IniDocument::parse(bytes);
  struct Count final : IniDocument::Walker {
    std::uint32_t ignored = 0;
    std::uint32_t sections = 0;
    void line(const PhraseLine& line) override { ignored += line.kind == PhraseLine::Kind::withoutEquals ? 1 : 0; }
    void section(const IniDocument::Section&) override { ++sections; }
  } count;
  doc.walk(count);
  EXPECT_EQ(count.ignored, 100000u);
  EXPECT_EQ(count.sections, 100000u);
}

TEST(Robustness, AMillionSections) {
  std::string bytes;
  for (int i = 1; i <= 1'000'000; ++i) bytes += "[Section " + std::to_string(i) + "]\np1=x\n";
  const IniDocument doc = IniDocument::parse(std::move(bytes));
  EXPECT_EQ(doc.sectionCount(), 1'000'000u);
  EXPECT_EQ(doc.fragment(765'432, 1), "x");
}

TEST(Robustness, ManyTinyKeys) {
  std::string bytes = "[Section 1]\n";
  for (int i = 1; i <= 500'000; ++i) bytes += "p" + std::to_string(i) + "=\n";
  const IniDocument doc = IniDocument::parse(std::move(bytes));
  EXPECT_EQ(doc.fragmentCount(1), 500'000u);
}

}  // namespace
}  // namespace jactomat
