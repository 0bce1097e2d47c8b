// SPDX-License-Identifier: GPL-3.0-or-later
// Bad phrase files: whatever the bytes, the reader answers. What they cost in memory is measured by the
// benchmark bench_memory.
#include <gtest/gtest.h>

#include <random>

#include "core/ini_document.h"
#include "core/phrase_file.h"
#include "core/phrase_report.h"
#include "tests/support/temp_folder.h"
#include "core/text_generator.h"

namespace jactomat {
namespace {

using testing::TempFolder;
using testing::writeBytes;

TEST(Robustness, RandomBinaryAndNulBytes) {
  std::mt19937 random(1);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(1 + random() % 20000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    if (round % 2) {
      for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = "[]=\r\n; p1\0"[random() % 10];
    }
    const IniDocument doc = IniDocument::parse(bytes);
    doc.consecutiveSectionCount();
    const PhraseReport report(bytes);
    for (std::uint32_t i = 0; i < report.headerCount(); ++i) doc.fragmentCount(report.section(i).name);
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
  const PhraseReport report(bytes);
  struct Count final : PhraseReport::Walker {
    std::uint32_t ignored = 0;
    std::uint32_t sections = 0;
    void ignoredLine(const PhraseLine&) override { ++ignored; }
    void section(const PhraseReport::Section&) override { ++sections; }
  } count;
  report.walk(count);
  EXPECT_EQ(count.ignored, 100000u);
  EXPECT_EQ(count.sections, 100000u);
  EXPECT_EQ(report.headerCount(), 100000u);
}

TEST(Robustness, AMillionSections) {
  std::string bytes;
  for (int i = 1; i <= 1'000'000; ++i) bytes += "[Section " + std::to_string(i) + "]\np1=x\n";
  const IniDocument doc = IniDocument::parse(std::move(bytes));
  EXPECT_EQ(doc.consecutiveSectionCount(), 1'000'000u);
}

TEST(Robustness, ManyTinyKeys) {
  std::string bytes = "[S]\n";
  for (int i = 1; i <= 500'000; ++i) bytes += "p" + std::to_string(i) + "=\n";
  const IniDocument doc = IniDocument::parse(std::move(bytes));
  EXPECT_EQ(doc.fragmentCount("S"), 500'000u);
}

}  // namespace
}  // namespace jactomat
