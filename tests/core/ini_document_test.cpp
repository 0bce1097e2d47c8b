// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_document.h"
#include "core/phrase_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jactomat {
namespace {

struct LookupCase {
  const char* what;
  std::string file;
  std::string section;
  std::string key;
  std::optional<std::string> value;  // nullopt: the key is missing
};

std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.what; }

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheValueAsTheProgramReadsIt) {
  const LookupCase& c = GetParam();
  const IniDocument doc = IniDocument::parse(c.file);
  EXPECT_EQ(doc.keyExists(c.section, c.key), c.value.has_value());
  const auto value = doc.value(c.section, c.key);
  ASSERT_EQ(value.has_value(), c.value.has_value());
  if (value) {
    EXPECT_EQ(std::string(*value), *c.value);
  }
}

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
        LookupCase{"empty value", "[S]\np1=\n", "S", "p1", ""},
        LookupCase{"double quotes removed", "[S]\np1=\" a b \"\n", "S", "p1", " a b "},
        LookupCase{"single quotes removed", "[S]\np1=' a '\n", "S", "p1", " a "},
        LookupCase{"only one pair removed", "[S]\np1=\"\"a\"\"\n", "S", "p1", "\"a\""},
        LookupCase{"unmatched quotes kept", "[S]\np1=\"a'\n", "S", "p1", "\"a'"},
        LookupCase{"a lone quote kept", "[S]\np1=\"\n", "S", "p1", "\""},
        LookupCase{"section name in other case", "[SECTION 1]\np1=un\n", "section 1", "p1", "un"},
        LookupCase{"key name in other case", "[S]\nP1=un\n", "S", "p1", "un"},
        LookupCase{"first of two sections counts", "[S]\np1=premier\n[s]\np1=second\np2=deux\n", "S", "p2",
                   std::nullopt},
        LookupCase{"first of two keys counts", "[S]\np1=premier\nP1=second\n", "S", "p1", "premier"},
        LookupCase{"key before any section belongs to none", "p1=perdu\n[S]\n", "S", "p1", std::nullopt},
        LookupCase{"line without equals sign is no key", "[S]\np1\n", "S", "p1", std::nullopt},
        LookupCase{"line with nothing before equals sign is no key", "[S]\n=x\n", "S", "", std::nullopt},
        LookupCase{"byte-order mark skipped", "\xEF\xBB\xBF[Section 1]\r\np1=un\r\n", "Section 1", "p1", "un"},
        LookupCase{"bytes passed through", "[S]\np1=\xE9t\xE9 \xC3\xA9\x80\n", "S", "p1", "\xE9t\xE9 \xC3\xA9\x80"},
        LookupCase{"nul byte inside a value", std::string("[S]\np1=a\0b\n", 10), "S", "p1", std::string("a\0b", 3)},
        LookupCase{"leading zeros are another name", "[S]\np01=x\n", "S", "p1", std::nullopt},
        LookupCase{"missing section", "[S]\np1=x\n", "T", "p1", std::nullopt}));

TEST(IniDocument, SectionExistsOnlyWhenItHoldsAKey) {
  const IniDocument doc = IniDocument::parse(
      "[Section 1]\r\n[Section 2]\r\np1=x\r\n[Section 3]\r\ntitre=Autre\r\n[Section 4]\r\n; rien\r\nligne\r\n");
  EXPECT_FALSE(doc.sectionExists("Section 1"));
  EXPECT_TRUE(doc.sectionExists("Section 2"));
  EXPECT_TRUE(doc.sectionExists("Section 3"));
  EXPECT_FALSE(doc.keyExists("Section 3", "p1"));
  EXPECT_FALSE(doc.sectionExists("Section 4"));
  EXPECT_FALSE(doc.sectionExists("Section 5"));
  EXPECT_FALSE(IniDocument().sectionExists("Section 1"));
}

TEST(IniDocument, EmptyFirstSectionHidesALaterOneOfTheSameName) {
  const IniDocument doc = IniDocument::parse("[Section 1]\n[Section 1]\np1=x\n");
  EXPECT_FALSE(doc.sectionExists("Section 1"));
}

TEST(IniDocument, ValueKeepsAtMost2047Bytes) {
  const std::string longValue(3000, 'a');
  const IniDocument doc = IniDocument::parse("[S]\np1=" + longValue + "\np2=" + std::string(2047, 'b') + "\n");
  EXPECT_EQ(doc.value("S", "p1")->size(), 2047u);
  EXPECT_EQ(*doc.value("S", "p2"), std::string(2047, 'b'));
  EXPECT_EQ(doc.fragment("S", 1).size(), 2047u);
  const PhraseReport report("[S]\np1=" + longValue + "\n");
  EXPECT_EQ(report.key(report.section(0), 0).value.size(), 3000u);  // the whole value stays known to a report
  EXPECT_EQ(report.key(report.section(0), 0).used.size(), 2047u);
}

struct CountCase {
  const char* what;
  std::string file;
  std::uint32_t fragments;
};
std::ostream& operator<<(std::ostream& os, const CountCase& c) { return os << c.what; }
class FragmentCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(FragmentCount, CountsConsecutiveKeysFromP1) {
  const CountCase& c = GetParam();
  EXPECT_EQ(IniDocument::parse(c.file).fragmentCount("S"), c.fragments);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FragmentCount,
    ::testing::Values(CountCase{"none", "[S]\ntitre=x\n", 0}, CountCase{"starts at p2", "[S]\np2=x\np3=y\n", 0},
                      CountCase{"gap after p2", "[S]\np1=a\np2=b\np4=d\n", 2},
                      CountCase{"any order", "[S]\np3=c\np1=a\np2=b\n", 3},
                      CountCase{"capital P", "[S]\nP1=a\np2=b\n", 2},
                      CountCase{"duplicate keys count once", "[S]\np1=a\np1=b\np2=c\n", 2},
                      CountCase{"p01 is not p1", "[S]\np01=a\n", 0},
                      CountCase{"p1x is not p1", "[S]\np1x=a\n", 0},
                      CountCase{"huge number ignored", "[S]\np1=a\np99999999999999999999999=b\n", 1},
                      CountCase{"empty values count", "[S]\np1=\np2=\n", 2},
                      CountCase{"missing section", "[T]\np1=a\n", 0}));

TEST(IniDocument, FragmentsOfALargeSectionAreFoundByNumber) {
  std::string file = "[S]\n";
  for (int i = 5000; i >= 1; --i) file += "p" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
  const IniDocument doc = IniDocument::parse(file);
  ASSERT_EQ(doc.fragmentCount("S"), 5000u);
  EXPECT_EQ(doc.fragment("S", 1), "v1");
  EXPECT_EQ(doc.fragment("S", 4321), "v4321");
  EXPECT_EQ(*doc.value("S", "P5000"), "v5000");
}

TEST(IniDocument, CountsConsecutiveSectionsWhateverTheirOrder) {
  EXPECT_EQ(IniDocument::parse("[Section 2]\np1=b\n[Section 1]\np1=a\n[Section 4]\np1=d\n").consecutiveSectionCount(), 2u);
  EXPECT_EQ(IniDocument::parse("[Section 2]\np1=b\n").consecutiveSectionCount(), 0u);
  EXPECT_EQ(IniDocument::parse("[Section 01]\np1=b\n").consecutiveSectionCount(), 0u);
  EXPECT_EQ(IniDocument::parse("[section 1]\nautre=b\n").consecutiveSectionCount(), 1u);
}

// What a walk through a file tells: the lines in file order.
struct WalkRecord final : PhraseReport::Walker {
  std::vector<std::uint32_t> ignored;
  std::vector<std::uint32_t> keysBeforeSections;
  std::vector<PhraseReport::Section> sections;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> usedKeys;  // section start, key start
  void ignoredLine(const PhraseLine& line) override { ignored.push_back(line.start); }
  void keyBeforeSections(const PhraseLine& line) override { keysBeforeSections.push_back(line.start); }
  void section(const PhraseReport::Section& section) override { sections.push_back(section); }
  void usedKey(const PhraseReport::Section& section, const PhraseReport::Key& key) override {
    usedKeys.emplace_back(section.start, key.start);
  }
};

TEST(PhraseReport, ShowsEachLineAsTheProgramReadsIt) {
  const std::string file =
      "\xEF\xBB\xBForphelin=1\r\n[S] suite\r\np1=a\r\nsans egal\r\n\r\n[s]\r\np1=b\r\n; note\r\n[T]\r\nP1=x\r\np1=y\r\n";
  const PhraseReport report(file);
  EXPECT_TRUE(report.hasByteOrderMark());
  WalkRecord walk;
  report.walk(walk);
  ASSERT_EQ(walk.keysBeforeSections.size(), 1u);
  EXPECT_EQ(report.lineOf(walk.keysBeforeSections[0]), 1u);
  ASSERT_EQ(walk.ignored.size(), 1u);
  EXPECT_EQ(report.lineOf(walk.ignored[0]), 4u);
  EXPECT_EQ(report.lineAt(walk.ignored[0]).kind, PhraseLine::Kind::withoutEquals);
  ASSERT_EQ(walk.sections.size(), 3u);
  EXPECT_EQ(walk.sections[1].countingStart, walk.sections[0].start);
  EXPECT_EQ(walk.sections[2].keyCount, 2u);

  ASSERT_EQ(report.headerCount(), 3u);
  const PhraseReport::Section first = report.section(0);
  EXPECT_EQ(first.name, "S");
  EXPECT_EQ(first.afterBracket, "suite");
  EXPECT_TRUE(first.counts());
  EXPECT_EQ(first.fragmentCount, 1u);
  const PhraseReport::Section again = report.section(1);
  EXPECT_FALSE(again.counts());
  EXPECT_EQ(report.lineOf(again.start), 6u);
  EXPECT_EQ(report.lineOf(again.countingStart), 2u);
  EXPECT_EQ(report.lineOf(report.key(again, 0).start), 7u);
  EXPECT_EQ(report.lineHolding(report.bytes().find("note")).kind, PhraseLine::Kind::comment);

  const PhraseReport::Section third = report.section(2);
  const PhraseReport::Key counting = report.key(third, 0);
  const PhraseReport::Key hidden = report.key(third, 1);
  EXPECT_EQ(counting.fragmentNumber, 1u);
  EXPECT_EQ(counting.countingStart, counting.start);
  EXPECT_EQ(hidden.countingStart, counting.start);
  EXPECT_EQ(report.fragment(third, 1).used, "x");
  EXPECT_EQ(report.findSection("t")->start, third.start);
  EXPECT_EQ(report.sectionCount(), 0u);
}

TEST(PhraseReport, CountsEveryKindOfLineEnd) {
  const PhraseReport report("a\r\nb\nc\rd\n\ne");
  EXPECT_EQ(report.lineOf(0), 1u);
  EXPECT_EQ(report.lineOf(3), 2u);
  EXPECT_EQ(report.lineOf(5), 3u);
  EXPECT_EQ(report.lineOf(7), 4u);
  EXPECT_EQ(report.lineOf(10), 6u);
  EXPECT_EQ(PhraseReport("").lineOf(0), 1u);
}

}  // namespace
}  // namespace jactomat
