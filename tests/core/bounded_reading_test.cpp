// SPDX-License-Identifier: GPL-3.0-or-later
// The reader keeps little besides the file's bytes, so its answers come from small tables and from
// reading the lines again: each piece is checked here against a plain reading of the same bytes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/case_insensitive.h"
#include "core/first_occurrences.h"
#include "core/ini_document.h"
#include "core/line_numbers.h"
#include "core/names.h"
#include "core/phrase_report.h"
#include "core/phrase_syntax.h"

namespace jactomat {
namespace {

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

// The file read plainly: every section with its keys, in file order.
struct PlainReading {
  struct Section {
    std::string_view name;
    std::uint32_t start;
    std::vector<PhraseLine> keys;
  };
  std::string_view bytes;
  std::vector<Section> sections;
  TextEncoding encoding;

  explicit PlainReading(std::string_view b) : bytes(b) {
    const std::size_t body = byteOrderMarkLength(b);
    encoding = phraseFileEncoding(b.substr(body));
    for (std::uint32_t pos = static_cast<std::uint32_t>(body); pos < b.size();) {
      const PhraseLine line = readPhraseLine(b, pos);
      pos = line.next;
      if (line.kind == PhraseLine::Kind::section) sections.push_back({line.name.in(b), line.start, {}});
      if (line.kind == PhraseLine::Kind::key && !sections.empty()) sections.back().keys.push_back(line);
    }
  }
  const Section* find(std::string_view name) const {
    for (const Section& s : sections) {
      if (equalsIgnoringCase(s.name, name)) return &s;
    }
    return nullptr;
  }
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    for (const PhraseLine& k : s->keys) {
      if (equalsIgnoringCase(k.name.in(bytes), key)) return usedValue(k.value.in(bytes), encoding);
    }
    return std::nullopt;
  }
  std::uint32_t fragmentCount(std::string_view section) const {
    std::uint32_t count = 0;
    while (value(section, fragmentKey(count + 1))) ++count;
    return count;
  }
};

TEST(BoundedReading, ReaderAgreesWithAPlainReading) {
  std::mt19937 random(11);
  const char* sections[] = {"Section 1", "section 2", "Section 3", "Section 4", "Section 5", "S", "T", "Section 01", ""};
  const char* keys[] = {"p1", "p2", "p3", "p4", "p5", "p6", "P1", "titre", "p02", "p0", ""};
  for (int round = 0; round < 400; ++round) {
    const std::string file = randomFile(random, 1 + round % 30);
    const IniDocument doc = IniDocument::parse(file);
    const PlainReading plain(file);
    std::uint32_t consecutive = 0;
    while (plain.find(sectionName(consecutive + 1)) && !plain.find(sectionName(consecutive + 1))->keys.empty()) ++consecutive;
    ASSERT_EQ(doc.consecutiveSectionCount(), consecutive) << file;
    for (const char* section : sections) {
      const auto* s = plain.find(section);
      ASSERT_EQ(doc.sectionExists(section), s && !s->keys.empty()) << section << "\n" << file;
      const std::uint32_t count = plain.fragmentCount(section);
      ASSERT_EQ(doc.fragmentCount(section), count) << section << "\n" << file;
      for (std::uint32_t n = 1; n <= count; ++n) ASSERT_EQ(doc.fragment(section, n), *plain.value(section, fragmentKey(n)));
      for (const char* key : keys) {
        ASSERT_EQ(doc.value(section, key), plain.value(section, key)) << section << "/" << key << "\n" << file;
        ASSERT_EQ(doc.keyExists(section, key), plain.value(section, key).has_value());
      }
    }
  }
}

// Its end looked for sixteen bytes at a time or eight, each line reads the same, whatever its length and
// wherever its end falls.
TEST(BoundedReading, LinesReadByBlocksAreTheSame) {
  std::mt19937 random(5);
  const char alphabet[] = {'x', 'p', '1', ' ', '\t', '=', '[', ']', ';', '"', '\'', '\xE9', '\n', '\r'};
  const auto fields = [](const PhraseLine& l) {
    return std::vector<std::uint32_t>{static_cast<std::uint32_t>(l.kind), l.start, l.content, l.end, l.next,
                                      l.name.offset, l.name.length, l.value.offset, l.value.length,
                                      l.afterBracket.offset, l.afterBracket.length};
  };
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 400, 'x');
    // Line ends rare or frequent, so that lines of every length fall across blocks.
    const unsigned lineEnds = 1 + random() % 40;
    for (char& c : bytes) c = random() % lineEnds == 0 ? alphabet[12 + random() % 2] : alphabet[random() % 12];
    if (round % 5 == 0) bytes.insert(0, kByteOrderMark);
    for (std::uint32_t pos = static_cast<std::uint32_t>(byteOrderMarkLength(bytes)); pos < bytes.size();) {
      const PhraseLine line = readPhraseLine(bytes, pos);
      ASSERT_EQ(fields(readPhraseLineByBlocks(bytes, pos)), fields(line)) << pos << " in " << bytes;
      pos = line.next;
    }
  }
}

TEST(BoundedReading, LineNumbersAgreeWithCountingLineStarts) {
  std::mt19937 random(3);
  for (int round = 0; round < 6; ++round) {
    // Long enough to span several blocks of the index, with CR LF split across block edges; the last
    // round is all line ends.
    std::string bytes(200'000 + random() % 5, 'x');
    for (char& c : bytes) {
      const unsigned r = round == 5 ? 0 : random() % 40;
      c = r == 0 ? '\n' : r == 1 ? '\r' : 'x';
    }
    for (std::size_t edge = 65536; edge < bytes.size(); edge += 65536) bytes.replace(edge - 1, 2, "\r\n");
    if (round % 3 == 0) bytes.replace(0, 3, kByteOrderMark);
    const std::size_t body = byteOrderMarkLength(bytes);
    std::vector<std::uint32_t> starts;  // as a reader meets the lines
    for (std::uint32_t pos = static_cast<std::uint32_t>(body); pos < bytes.size(); pos = readPhraseLine(bytes, pos).next) {
      starts.push_back(pos);
    }
    // Counted as asked for; told the lines of the first half as a reader meets them, with numbers asked
    // for now and then.
    const LineNumbers lines(bytes);
    const LineNumbers met(bytes);
    for (std::size_t k = 0; k < starts.size() / 2; ++k) {
      met.meetLine(starts[k], static_cast<std::uint32_t>(k + 1));
      if (random() % 1000 == 0) {
        ASSERT_EQ(met.lineOf(starts[k]), k + 1);
      }
    }
    std::size_t line = 0;
    for (std::size_t offset = 0; offset < bytes.size(); offset += 1 + random() % 400) {
      while (line + 1 < starts.size() && starts[line + 1] <= offset) ++line;
      const std::uint32_t start = offset < body ? static_cast<std::uint32_t>(body) : starts[line];
      ASSERT_EQ(lines.lineOf(offset), line + 1) << offset;
      ASSERT_EQ(met.lineOf(offset), line + 1) << offset;
      ASSERT_EQ(lineStartOf(bytes, body, offset), start) << offset;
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
// held at once.
TEST(BoundedReading, WalkTellsEverySectionOnceWhateverTheTablesSize) {
  std::mt19937 random(9);
  for (int round = 0; round < 100; ++round) {
    std::string file = randomFile(random, 40);
    for (int i = 0; i < 30; ++i) file += "[nom " + std::to_string(random() % 20) + "]\n";
    const PhraseReport report(file);
    const PlainReading plain(file);
    for (const std::size_t capacity : {1u, 3u, 1000u}) {
      struct Sections final : PhraseReport::Walker {
        std::map<std::uint32_t, std::uint32_t> counting;  // header -> header that counts
        bool twice = false;
        void section(const PhraseReport::Section& s) override { twice |= !counting.emplace(s.start, s.countingStart).second; }
      } walk;
      report.walk(walk, capacity);
      EXPECT_FALSE(walk.twice);
      ASSERT_EQ(walk.counting.size(), plain.sections.size()) << file;
      for (const auto& s : plain.sections) {
        ASSERT_EQ(walk.counting[s.start], plain.find(s.name)->start) << file;
      }
    }
  }
}

}  // namespace
}  // namespace jactomat
