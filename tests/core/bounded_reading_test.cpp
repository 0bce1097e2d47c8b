// SPDX-License-Identifier: GPL-3.0-or-later
// The reader keeps little besides the file's bytes, so its answers come from small tables and from
// reading the lines again: each piece is checked here against a plain reading of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/case_insensitive.h"
#include "core/first_occurrences.h"
#include "core/ini_document.h"
#include "core/names.h"
#include "core/phrase_syntax.h"
#include "tests/support/plain_reading.h"

namespace jactomat {
namespace {

using testing::PlainReading;

// Random phrase files made of pieces that put every rule to work: duplicates, sections without keys
// before others of the same number, keys out of order, gaps, names in other letter case, line ends.
std::string randomFile(std::mt19937& random, int lines) {
  static const char* pieces[] = {"[Section 1]", "[section 2]", "[Section 3]", "[SECTION 1]", "[Section 4]", "[S]",
                                 "[s]",         "[T] x",       "[Section 01]", "[",          "p1=a",        "P2=b",
                                 "p3=",         "p4=\"q\"",    "p2=c",        "p6=d",       "titre=x",     "; p1=c",
                                 "p2",          "",            "  p1 = e  ",  "=e",         "p5=\xE9t\xE9", "p0=z",
                                 "p02=y",       "p99999999999999999999=k"};
  static const char* ends[] = {"\n", "\r\n", "\r"};
  std::string file;
  for (int i = 0; i < lines; ++i) file += std::string(pieces[random() % std::size(pieces)]) + ends[random() % 3];
  return file;
}

// The reader's answers to the generator, and the lines it walks, against a plain reading of the same
// bytes.
TEST(BoundedReading, ReaderAgreesWithAPlainReading) {
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    const std::string file = randomFile(random, 1 + round % 30);
    const IniDocument doc = IniDocument::parse(file);
    const PlainReading plain(file);
    ASSERT_EQ(doc.sectionCount(), plain.sectionCount()) << file;
    for (std::int64_t n = 1; n <= 6; ++n) {
      const std::string section = sectionName(n);
      const std::uint32_t count = plain.fragmentCount(section);
      ASSERT_EQ(doc.fragmentCount(n), count) << section << "\n" << file;
      for (std::uint32_t k = 1; k <= count; ++k) ASSERT_EQ(doc.fragment(n, k), *plain.value(section, fragmentKey(k)));
      std::uint32_t told = 0;
      doc.forEachFragment(n, [&](const IniDocument::Fragment& f) {
        ++told;
        ASSERT_EQ(f.text, *plain.value(section, fragmentKey(f.number)));
      });
      ASSERT_EQ(told, count);
    }
  }
}

// Line numbers of any byte, through the marks the reader keeps, as counting the lines from the first gives
// them.
TEST(BoundedReading, LineNumbersAgreeWithCountingLineStarts) {
  std::mt19937 random(3);
  for (int round = 0; round < 6; ++round) {
    // Long enough for many marks, with CR LF split across their spacing; the last round is all line ends,
    // one round has lines far longer than the marks' spacing.
    std::string bytes(200'000 + random() % 5, 'x');
    for (char& c : bytes) {
      const unsigned r = round == 5 ? 0 : random() % (round == 4 ? 20000 : 40);
      c = r == 0 ? '\n' : r == 1 ? '\r' : 'x';
    }
    for (std::size_t edge = 4096; edge < bytes.size(); edge += 4096) bytes.replace(edge - 1, 2, "\r\n");
    if (round % 3 == 0) bytes.replace(0, 3, kByteOrderMark);
    const IniDocument doc = IniDocument::parse(bytes);
    std::vector<std::uint32_t> starts;
    std::uint32_t next = doc.bodyStart();  // each line starts where the last one ended
    doc.forEachLine([&](const PhraseLine& line) {
      EXPECT_EQ(line.number, starts.size() + 1);
      EXPECT_EQ(line.start, next);
      next = line.next;
      starts.push_back(line.start);
    });
    EXPECT_EQ(next, bytes.size());
    std::size_t line = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += 1 + random() % 400) {
      while (line + 1 < starts.size() && starts[line + 1] <= offset) ++line;
      ASSERT_EQ(doc.lineNumberOf(static_cast<std::uint32_t>(offset)), line + 1) << offset;
    }
  }
}

// Whatever the table's size, each item is answered exactly once, as first of its name or as another one
// of the name of the right first item.
TEST(BoundedReading, FirstOccurrencesAreFoundWhateverTheTablesSize) {
  std::mt19937 random(5);
  for (const std::size_t capacity : {1u, 2u, 7u, 64u, 100000u}) {
    for (const unsigned names : {3u, 50u, 2000u}) {
      std::vector<unsigned> nameOf(5000);
      for (unsigned& n : nameOf) n = random() % names;
      FirstOccurrences finder([&](std::uint32_t a, std::uint32_t b) { return nameOf[a] == nameOf[b]; },
                              [&](std::uint32_t item) { return nameOf[item] % 7; },  // a poor hash, on purpose
                              capacity);
      std::vector<int> answers(nameOf.size(), 0);
      std::map<unsigned, std::uint32_t> firsts;
      for (std::uint32_t i = 0; i < nameOf.size(); ++i) firsts.try_emplace(nameOf[i], i);
      int passes = 0;
      do {
        ++passes;
        for (std::uint32_t i = 0; i < nameOf.size(); ++i) {
          const auto answer = finder.see(i, nameOf[i] % 7);
          if (answer.kind == FirstOccurrences::Answer::Kind::none) continue;
          ++answers[i];
          ASSERT_EQ(answer.first, firsts[nameOf[i]]);
          ASSERT_EQ(answer.kind == FirstOccurrences::Answer::Kind::first, answer.first == i);
        }
      } while (finder.nextPass());
      for (std::uint32_t i = 0; i < nameOf.size(); ++i) {
        ASSERT_EQ(answers[i], 1) << i;
      }
      if (capacity >= names) {
        EXPECT_EQ(passes, 1);
      }
    }
  }
}

// A walk tells each header once, with the header that counts for its name, whatever the number of names
// held at once; and each key of the sections used once, with the first of its name.
TEST(BoundedReading, WalkTellsEverySectionOnceWhateverTheTablesSize) {
  std::mt19937 random(9);
  for (int round = 0; round < 100; ++round) {
    std::string file = randomFile(random, 40);
    for (int i = 0; i < 30; ++i) file += "[nom " + std::to_string(random() % 20) + "]\n";
    for (int i = 0; i < 30; ++i) file += "[Section " + std::to_string(1 + random() % 5) + "]\np" + std::to_string(random() % 9) + "=v\n";
    const IniDocument doc = IniDocument::parse(file);
    // The plain reading: each header with the first of its name; each key of the sections used with the
    // first key of its name in its section.
    std::map<std::uint32_t, std::uint32_t> countingHeader;
    std::map<std::uint32_t, std::optional<std::uint32_t>> countingKey;
    {
      std::vector<std::pair<std::string_view, std::uint32_t>> firsts;
      std::optional<std::uint32_t> usedHeader;
      std::map<std::uint64_t, std::uint32_t> firstKeys;
      doc.forEachLine([&](const PhraseLine& line) {
        if (line.kind == PhraseLine::Kind::section) {
          const std::string_view name = line.name.in(file);
          const auto first = std::find_if(firsts.begin(), firsts.end(),
                                          [&](const auto& f) { return equalsIgnoringCase(f.first, name); });
          const bool counts = first == firsts.end();
          countingHeader[line.start] = counts ? line.start : first->second;
          if (counts) firsts.emplace_back(name, line.start);
          const auto number = sectionNumberOf(name);
          usedHeader.reset();
          firstKeys.clear();
          if (counts && number && *number <= doc.sectionCount()) usedHeader = line.start;
        } else if (line.kind == PhraseLine::Kind::key && usedHeader) {
          const auto number = fragmentNumberOf(line.name.in(file));
          countingKey[line.start] = number ? std::optional(firstKeys.try_emplace(*number, line.start).first->second)
                                           : std::nullopt;
        }
      });
    }
    for (const std::size_t capacity : {1u, 3u, 1000u}) {
      struct Told final : IniDocument::Walker {
        std::map<std::uint32_t, std::uint32_t> sections;  // header -> header that counts
        std::map<std::uint32_t, std::optional<std::uint32_t>> keys;
        bool twice = false;
        void section(const IniDocument::Section& s) override { twice |= !sections.emplace(s.start, s.countingStart).second; }
        void usedKey(const IniDocument::Section&, const IniDocument::Key& k) override {
          twice |= !keys.emplace(k.start, k.countingStart).second;
        }
      } told;
      doc.walk(told, capacity);
      EXPECT_FALSE(told.twice);
      ASSERT_EQ(told.sections, countingHeader) << capacity << "\n" << file;
      ASSERT_EQ(told.keys, countingKey) << capacity << "\n" << file;
    }
  }
}

}  // namespace
}  // namespace jactomat
