// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/plain_reading.h"

namespace jactomat {
namespace {

using testing::PlainReading;

// Feeds small literal phrase files to the parser and checks how they are split into sections, keys
// and numbered fragments. The table-driven tests put the same text to PlainReading as well, which
// looks values up by name, while IniDocument is asked by section and fragment number, so the two
// are held to one set of expected answers. Later tests go from counts and lookups to the
// callbacks: a Walker subclass or a lambda records what the document reports, and the record is
// then compared with the file's lines. Each test parses its own text and shares no state with the
// others, so a case can be added without regard to order.
struct LookupCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> value;  // nullopt: the key is missing
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.what; }

class Lookup : public ::testing::TestWithParam<LookupCase> {};

// The lines as the reader cuts them, looked up plainly; and the generator's lookups, for the sections
// and keys it asks for.
TEST_P(Lookup, FindsTheValueAsTheProgramReadsIt) {
  const LookupCase& c = GetParam();
  const PlainReading plain(c.file);
  // Presence is checked apart from the text because an empty value is still a value: "p1=" must
  // give true and "", and a commented-out key must give false.
  EXPECT_EQ(plain.keyExists(c.section, c.key), c.value.has_value());
  const auto value = plain.value(c.section, c.key);
  // Fatal on purpose: if only one side held a value, the comparison below would dereference an
  // empty optional.
  ASSERT_EQ(value.has_value(), c.value.has_value());
  if (value) {
    EXPECT_EQ(std::string(*value), *c.value);
  }
  // IniDocument takes numbers, so only cases that ask for "Section 1" and "p1" can also be put to
  // it. Cases that use "[S]" or ask for p2 exercise PlainReading alone.
  if (c.section == "Section 1" && c.key == "p1") {
    const IniDocument doc = IniDocument::parse(c.file);
    // Counting starts at p1, so a count of at least one means exactly that p1 is there, whatever
    // keys follow it.
    EXPECT_EQ(doc.fragmentCount(1) >= 1, c.value.has_value());
    if (c.value) {
      EXPECT_EQ(std::string(doc.fragment(1, 1)), *c.value);
    }
  }
}

// The case with two sections asks for p2, which only the later "[s]" holds, so nullopt shows that
// sections of one name are not merged. The nul case passes its length because a std::string made
// from a bare literal would stop at the nul; 18 bytes reach the "b" and leave out the final line
// end.
INSTANTIATE_TEST_SUITE_P(
    Syntax, Lookup,
    ::testing::Values(
        LookupCase{"crlf line ends", "[Section 1]\r\np1=un\r\np2=deux\r\n", "Section 1", "p2", "deux"},
        LookupCase{"lf line ends", "[Section 1]\np1=un\np2=deux\n", "Section 1", "p2", "deux"},
        LookupCase{"cr line ends", "[Section 1]\rp1=un\rp2=deux\r", "Section 1", "p2", "deux"},
        LookupCase{"no final line end", "[Section 1]\r\np1=un", "Section 1", "p1", "un"},
        LookupCase{"blank lines between", "\r\n\r\n[Section 1]\r\n\r\n  \t\r\np1=un\r\n", "Section 1", "p1", "un"},
        LookupCase{"indented as the help shows it", "    [Section 1]\r\n     p1=Mon premier exemple\r\n",
                   "Section 1", "p1", "Mon premier exemple"},
        LookupCase{"blanks inside the brackets", "[ \tSection 1 ]\np1=un\n", "Section 1", "p1", "un"},
        LookupCase{"blanks around name and value", "[Section 1]\n p1 \t=\t un deux \n", "Section 1", "p1", "un deux"},
        LookupCase{"inner blanks of a value kept", "[S]\np1=a  b\n", "S", "p1", "a  b"},
        LookupCase{"text after the closing bracket ignored", "[Section 1] ; note\np1=un\n", "Section 1", "p1", "un"},
        LookupCase{"header without closing bracket", "[Section 1\np1=un\n", "Section 1", "p1", "un"},
        LookupCase{"split at the first equals sign", "[S]\np1=a=b\n", "S", "p1", "a=b"},
        LookupCase{"semicolon and hash inside a value are text", "[S]\np1=a ; b # c\n", "S", "p1", "a ; b # c"},
        LookupCase{"comment line", "[S]\n;p1=non\np2=oui\n", "S", "p1", std::nullopt},
        LookupCase{"indented comment line", "[S]\n  ; p1=non\n", "S", "p1", std::nullopt},
        LookupCase{"empty value", "[Section 1]\np1=\n", "Section 1", "p1", ""},
        LookupCase{"double quotes removed", "[Section 1]\np1=\" a b \"\n", "Section 1", "p1", " a b "},
        LookupCase{"single quotes removed", "[S]\np1=' a '\n", "S", "p1", " a "},
        LookupCase{"only one pair removed", "[S]\np1=\"\"a\"\"\n", "S", "p1", "\"a\""},
        LookupCase{"unmatched quotes kept", "[S]\np1=\"a'\n", "S", "p1", "\"a'"},
        LookupCase{"a lone quote kept", "[S]\np1=\"\n", "S", "p1", "\""},
        LookupCase{"section name in other case", "[SECTION 1]\np1=un\n", "Section 1", "p1", "un"},
        LookupCase{"key name in other case", "[Section 1]\nP1=un\n", "Section 1", "p1", "un"},
        LookupCase{"first of two sections counts", "[S]\np1=premier\n[s]\np1=second\np2=deux\n", "S", "p2",
                   std::nullopt},
        LookupCase{"first of two keys counts", "[Section 1]\np1=premier\nP1=second\n", "Section 1", "p1", "premier"},
        LookupCase{"key before any section belongs to none", "p1=perdu\n[Section 1]\n", "Section 1", "p1",
                   std::nullopt},
        LookupCase{"line without equals sign is no key", "[Section 1]\np1\n", "Section 1", "p1", std::nullopt},
        LookupCase{"line with nothing before equals sign is no key", "[S]\n=x\n", "S", "", std::nullopt},
        LookupCase{"byte-order mark skipped", "\xEF\xBB\xBF[Section 1]\r\np1=un\r\n", "Section 1", "p1", "un"},
        LookupCase{"bytes passed through", "[S]\np1=\xE9t\xE9 \xC3\xA9\x80\n", "S", "p1", "\xE9t\xE9 \xC3\xA9\x80"},
        LookupCase{"nul byte inside a value", std::string("[Section 1]\np1=a\0b\n", 18), "Section 1", "p1",
                   std::string("a\0b", 3)},
        LookupCase{"leading zeros are another name", "[Section 1]\np01=x\n", "Section 1", "p1", std::nullopt},
        LookupCase{"missing section", "[S]\np1=x\n", "T", "p1", std::nullopt}));

// "Section 1" is followed at once by another header, and "Section 4" holds only a comment and a
// line without an equals sign, so neither has a key. "Section 3" exists through "titre" although
// it has no p1.
TEST(IniDocument, SectionExistsOnlyWhenItHoldsAKey) {
  const std::string file =
      "[Section 1]\r\n[Section 2]\r\np1=x\r\n[Section 3]\r\ntitre=Autre\r\n[Section 4]\r\n; rien\r\nligne\r\n";
  const PlainReading plain(file);
  EXPECT_FALSE(plain.sectionExists("Section 1"));
  EXPECT_TRUE(plain.sectionExists("Section 2"));
  EXPECT_TRUE(plain.sectionExists("Section 3"));
  EXPECT_FALSE(plain.keyExists("Section 3", "p1"));
  EXPECT_FALSE(plain.sectionExists("Section 4"));
  EXPECT_FALSE(plain.sectionExists("Section 5"));
  const IniDocument doc = IniDocument::parse(file);
  // The count runs upward from Section 1 and stops at the first number without a key. Section 1 is
  // empty here, so the result is 0 even though Sections 2 and 3 exist.
  EXPECT_EQ(doc.sectionCount(), 0u);
  // Asking for a section by number does not depend on the section count: Section 2 answers while
  // the count is 0.
  EXPECT_EQ(doc.fragmentCount(2), 1u);
  EXPECT_EQ(doc.fragmentCount(3), 0u);
  // Here the header of Section 1 is cut away altogether, which must give the same 0 as an empty
  // one.
  EXPECT_EQ(IniDocument::parse(file.substr(file.find("[Section 2]"))).sectionCount(), 0u);
  // Any key makes a section count, not just a fragment: Section 1 has only "titre", yet the run
  // goes on to Section 2.
  EXPECT_EQ(IniDocument::parse("[Section 1]\ntitre=t\n[Section 2]\np1=x\n").sectionCount(), 2u);
  EXPECT_EQ(IniDocument().sectionCount(), 0u);
}

// Of two sections of the same number, the first counts, even without a key; whatever the number, up to
// the largest a file can name in a row and beyond.
TEST(IniDocument, TheFirstSectionOfANumberCounts) {
  struct Case {
    const char* what;
    std::string file;
    // Signed 64 bits, so that the case at 4294967296 reaches the lookup without being cut down to
    // 32 bits.
    std::int64_t section;
    std::uint32_t fragments;
    std::string first;  // its p1
    // Expected to be independent of the fragments: a first section with only "titre" raises it to
    // 1 while giving no fragment.
    std::uint32_t sectionCount;
  };
  // Above the largest signed 32-bit number, 2147483647, and below 4294967296, so it fits only an
  // unsigned 32-bit one.
  const std::string large = "Section 4000000000";
  // The large cases expect a section count of 0 because their files have no Section 1. The number
  // 4294967296 is one more than 32 bits hold, and its section must give no fragment although the
  // file has a p1 under that header.
  const Case cases[] = {
      {"empty first hides", "[Section 1]\n[Section 1]\np1=x\n", 1, 0, "", 0},
      {"first without p1 hides", "[Section 1]\ntitre=t\n[section 1]\np1=x\n", 1, 0, "", 1},
      {"first with p1 counts", "[Section 1]\np1=a\n[SECTION 1]\np1=b\np2=c\n", 1, 1, "a", 1},
      {"large, empty first hides", "[" + large + "]\n[" + large + "]\np1=x\n", 4'000'000'000, 0, "", 0},
      {"large, first without p1 hides", "[" + large + "]\nt=1\n[" + large + "]\np1=x\n", 4'000'000'000, 0, "", 0},
      {"large, first counts", "[" + large + "]\np1=a\n[" + large + "]\np1=b\np2=c\n", 4'000'000'000, 1, "a", 0},
      {"large, later empty one changes nothing", "[" + large + "]\np1=a\n[" + large + "]\n", 4'000'000'000, 1, "a", 0},
      {"past what 32 bits hold", "[Section 4294967296]\np1=a\n", 4'294'967'296, 0, "", 0},
      {"a small file's part of a large number", "[Section 100]\np1=a\n", 100, 1, "a", 0},
  };
  for (const Case& c : cases) {
    const IniDocument doc = IniDocument::parse(c.file);
    EXPECT_EQ(doc.fragmentCount(c.section), c.fragments) << c.what;
    // Asked even when the count is 0; the document then answers with an empty text.
    EXPECT_EQ(doc.fragment(c.section, 1), c.first) << c.what;
    EXPECT_EQ(doc.sectionCount(), c.sectionCount) << c.what;
  }
}

// The two values lie on either side of the limit: 3000 bytes are cut to 2047, and exactly 2047
// bytes come back whole.
TEST(IniDocument, ValueKeepsAtMost2047Bytes) {
  const std::string longValue(3000, 'a');
  const IniDocument doc =
      IniDocument::parse("[Section 1]\np1=" + longValue + "\np2=" + std::string(2047, 'b') + "\n");
  EXPECT_EQ(doc.fragment(1, 1).size(), 2047u);
  EXPECT_EQ(doc.fragment(1, 2), std::string(2047, 'b'));
  // Overrides only the callback for used keys; the walk's other events fall to the base class.
  struct Keys final : IniDocument::Walker {
    std::vector<IniDocument::Key> keys;
    void usedKey(const IniDocument::Section&, const IniDocument::Key& key) override { keys.push_back(key); }
  } walk;
  doc.walk(walk);
  // Fatal, since the lines below index into the vector.
  ASSERT_EQ(walk.keys.size(), 2u);
  EXPECT_EQ(walk.keys[0].value.size(), 3000u);  // the whole value stays known to a walk
  EXPECT_EQ(walk.keys[0].used.size(), 2047u);
}

struct CountCase {
  const char* what;
  // Lines to be placed under a "[Section 1]" header; a value that opens with its own header leaves
  // Section 1 empty.
  std::string keys;
  std::uint32_t fragments;
};
std::ostream& operator<<(std::ostream& os, const CountCase& c) { return os << c.what; }
class FragmentCount : public ::testing::TestWithParam<CountCase> {};

// Both readers get the identical text, so a difference between them shows up as well as a wrong
// count.
TEST_P(FragmentCount, CountsConsecutiveKeysFromP1) {
  const CountCase& c = GetParam();
  const IniDocument doc = IniDocument::parse("[Section 1]\n" + c.keys);
  EXPECT_EQ(doc.fragmentCount(1), c.fragments);
  EXPECT_EQ(PlainReading("[Section 1]\n" + c.keys).fragmentCount("Section 1"), c.fragments);
}

// The count is the length of the unbroken run from p1, not the number of keys: p1, p2 and p4 give
// 2, because p3 is missing. Order in the file does not matter, a repeated name adds nothing, and a
// number too large for any run is passed over without disturbing it.
INSTANTIATE_TEST_SUITE_P(
    Keys, FragmentCount,
    ::testing::Values(CountCase{"none", "titre=x\n", 0}, CountCase{"starts at p2", "p2=x\np3=y\n", 0},
                      CountCase{"gap after p2", "p1=a\np2=b\np4=d\n", 2}, CountCase{"any order", "p3=c\np1=a\np2=b\n", 3},
                      CountCase{"capital P", "P1=a\np2=b\n", 2},
                      CountCase{"duplicate keys count once", "p1=a\np1=b\np2=c\n", 2},
                      CountCase{"p01 is not p1", "p01=a\n", 0}, CountCase{"p1x is not p1", "p1x=a\n", 0},
                      CountCase{"huge number ignored", "p1=a\np99999999999999999999999=b\n", 1},
                      CountCase{"empty values count", "p1=\np2=\n", 2},
                      CountCase{"keys under another section", "[T]\np1=a\n", 0}));

TEST(IniDocument, FragmentsOfALargeSectionAreFoundByNumber) {
  std::string file = "[Section 1]\n";
  for (int i = 5000; i >= 1; --i) file += "p" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
  // A second key of the same name in another case must neither replace v4321 nor raise the count
  // to 5001.
  file += "P4321=ignored\n";
  const IniDocument doc = IniDocument::parse(file);
  ASSERT_EQ(doc.fragmentCount(1), 5000u);
  EXPECT_EQ(doc.fragment(1, 1), "v1");
  EXPECT_EQ(doc.fragment(1, 4321), "v4321");
  EXPECT_EQ(doc.fragment(1, 5000), "v5000");
  // A number past the last fragment, like a section that is not in the file, gives an empty text
  // and not an error.
  EXPECT_EQ(doc.fragment(1, 5001), "");
  EXPECT_EQ(doc.fragment(2, 1), "");
}

TEST(IniDocument, CountsConsecutiveSectionsWhateverTheirOrder) {
  // Sections 1 and 2 form the run although 2 comes first in the file; 3 is missing, so Section 4
  // is not reached.
  EXPECT_EQ(IniDocument::parse("[Section 2]\np1=b\n[Section 1]\np1=a\n[Section 4]\np1=d\n").sectionCount(), 2u);
  EXPECT_EQ(IniDocument::parse("[Section 2]\np1=b\n").sectionCount(), 0u);
  // A leading zero makes another name, so there is no Section 1 to start from.
  EXPECT_EQ(IniDocument::parse("[Section 01]\np1=b\n").sectionCount(), 0u);
  EXPECT_EQ(IniDocument::parse("[section 1]\nautre=b\n").sectionCount(), 1u);
}

// The fragments a section gives, as the advice reads them: in file order, each the first of its name,
// with its line number.
TEST(IniDocument, FragmentsComeInFileOrderWithTheirLines) {
  const IniDocument doc = IniDocument::parse(
      "[Section 1]\r\np2=deux\r\n; note\r\np1=\"un\"\r\nP2=autre\r\np4=quatre\r\n[Section 2]\r\np1=x\r\n");
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;  // number, line
  std::vector<std::string> texts;
  doc.forEachFragment(1, [&](const IniDocument::Fragment& f) {
    seen.emplace_back(f.number, f.lineNumber);
    texts.emplace_back(f.text);
    // A fragment's start is an offset into the file, so converting it must lead back to the line
    // reported with it.
    EXPECT_EQ(doc.lineNumberOf(f.start), f.lineNumber);
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{2, 2}, {1, 4}}));
  EXPECT_EQ(texts, (std::vector<std::string>{"deux", "un"}));
  int none = 0;
  // For a section that the file lacks, the callback is not run at all.
  doc.forEachFragment(3, [&](const IniDocument::Fragment&) { ++none; });
  EXPECT_EQ(none, 0);
}

// What a walk through a file tells: the lines in file order.
struct WalkRecord final : IniDocument::Walker {
  std::vector<PhraseLine> lines;
  std::vector<std::uint32_t> keysOutside;
  std::vector<IniDocument::Section> sections;
  std::vector<IniDocument::Key> usedKeys;
  void line(const PhraseLine& line) override { lines.push_back(line); }
  // Such a line is reported twice, here and through line(), so the list of lines stays complete.
  void keyOutsideSections(const PhraseLine& line) override { keysOutside.push_back(line.number); }
  void section(const IniDocument::Section& section) override { sections.push_back(section); }
  // The section is dropped; the test tells the keys apart by their order and line numbers.
  void usedKey(const IniDocument::Section&, const IniDocument::Key& key) override { usedKeys.push_back(key); }
};

TEST(IniDocument, AWalkShowsEachLineAsTheProgramReadsIt) {
  const std::string file =
      "\xEF\xBB\xBForphelin=1\r\n[Section 1] suite\r\np1=a\r\nsans egal\r\n\r\n[section 1]\r\np1=b\r\n; note\r\n[T]\r\n"
      "P1=x\r\np1=y\r\n[Section 2]\r\np3=z\r\np3=w\r\ntitre=t\r\n";
  const IniDocument doc = IniDocument::parse(file);
  EXPECT_TRUE(doc.hasByteOrderMark());
  ASSERT_EQ(doc.sectionCount(), 2u);
  WalkRecord walk;
  doc.walk(walk);
  ASSERT_EQ(walk.lines.size(), 15u);
  for (std::uint32_t i = 0; i < walk.lines.size(); ++i) EXPECT_EQ(walk.lines[i].number, i + 1);
  EXPECT_EQ(walk.lines[3].kind, PhraseLine::Kind::withoutEquals);
  EXPECT_EQ(walk.lines[7].kind, PhraseLine::Kind::comment);
  EXPECT_EQ(walk.keysOutside, std::vector<std::uint32_t>{1});

  ASSERT_EQ(walk.sections.size(), 4u);
  const IniDocument::Section& first = walk.sections[0];
  EXPECT_EQ(first.name, "Section 1");
  EXPECT_EQ(first.afterBracket, "suite");
  EXPECT_EQ(first.lineNumber, 2u);
  EXPECT_TRUE(first.counts());
  EXPECT_EQ(first.fragmentCount, 1u);
  const IniDocument::Section& again = walk.sections[1];
  EXPECT_FALSE(again.counts());
  EXPECT_EQ(doc.lineNumberOf(again.countingStart), 2u);
  // Counts key lines, not distinct names: "P1=x" and "p1=y" are both included.
  EXPECT_EQ(walk.sections[2].keyCount, 2u);
  // Counting means being the first section of its name; "[T]" does so although the program has no
  // number for it.
  EXPECT_TRUE(walk.sections[2].counts());
  // Section 2 has keys but no p1, so it adds to the section count and gives no fragment.
  EXPECT_EQ(walk.sections[3].fragmentCount, 0u);

  // The keys of the sections used: the first "Section 1" and "Section 2", with the key of each name that
  // counts.
  ASSERT_EQ(walk.usedKeys.size(), 4u);
  EXPECT_EQ(walk.usedKeys[0].lineNumber, 3u);
  EXPECT_EQ(walk.usedKeys[0].countingStart, walk.usedKeys[0].start);
  EXPECT_EQ(walk.usedKeys[1].fragmentNumber, 3u);
  EXPECT_EQ(walk.usedKeys[1].countingStart, walk.usedKeys[1].start);  // first "p3", past the last fragment
  EXPECT_EQ(walk.usedKeys[2].countingStart, walk.usedKeys[1].start);  // a second one
  // "titre" is no fragment name, so it has neither a number nor a first key to point to.
  EXPECT_EQ(walk.usedKeys[3].fragmentNumber, std::nullopt);
  EXPECT_EQ(walk.usedKeys[3].countingStart, std::nullopt);

  EXPECT_EQ(doc.countingHeader("t")->number, 9u);
  EXPECT_EQ(doc.countingHeader("SECTION 1")->number, 2u);
  EXPECT_FALSE(doc.countingHeader("Section 3"));
}

TEST(IniDocument, CountsEveryKindOfLineEnd) {
  const IniDocument doc = IniDocument::parse("a\r\nb\nc\rd\n\ne");
  EXPECT_EQ(doc.lineNumberOf(0), 1u);
  EXPECT_EQ(doc.lineNumberOf(1), 1u);
  EXPECT_EQ(doc.lineNumberOf(2), 1u);
  EXPECT_EQ(doc.lineNumberOf(3), 2u);
  EXPECT_EQ(doc.lineNumberOf(5), 3u);
  EXPECT_EQ(doc.lineNumberOf(7), 4u);
  EXPECT_EQ(doc.lineNumberOf(10), 6u);
  // An offset past the end gives the last line.
  EXPECT_EQ(doc.lineNumberOf(100), 6u);
  EXPECT_EQ(IniDocument::parse("").lineNumberOf(0), 1u);
  EXPECT_EQ(IniDocument::parse("a\n").lineNumberOf(2), 1u);  // a line end at the end starts no line
  EXPECT_EQ(IniDocument::parse("\xEF\xBB\xBF" "a\nb").lineNumberOf(1), 1u);
}

}  // namespace
}  // namespace jactomat
