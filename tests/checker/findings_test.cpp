// SPDX-License-Identifier: GPL-3.0-or-later
// Each small phrase file shows one finding, at its line, and the exit status it leads to.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "checker_fixture.h"

namespace jactomat {
namespace {

// Runs the checker on phrase files written into the fixture's temporary folder and compares its
// report and exit status with what is expected. The rows of kCases feed one parameterized test,
// which must write the row's bytes before it runs the checker, because a run without arguments
// looks for the default file in that folder. problemLines sets remarks and advice apart from
// problems, so a file can count as correct and still draw them. The tests after the table look at
// the report as a whole: the order of its lines, the summary and the number of possible texts.
struct FindingCase {
  // Ends up in the name of the test, so it has to be unique among the rows and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  // The exact bytes of the file, in whatever encoding the row is about. A row built from a plain
  // literal would stop at a NUL byte.
  std::string file;
  // Searched for as a substring, so a row may give just the beginning of a long message.
  std::string expected;  // "line: message" as printed after the file name; empty: no problem at all
  // 1 as soon as one problem is reported, 0 when there are only remarks or nothing to say.
  int status;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FindingCase. Without it, a failing row would be shown as a dump of the object's bytes.
void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

// In C++20 a u8 literal is made of char8_t and no longer converts to std::string. The cast keeps
// the bytes as they are, so "é" gives the two bytes C3 A9 whatever the compiler's execution
// character set.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The lines that report a problem (findings that are neither notes nor advice).
std::vector<std::string> problemLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // Summary lines lack the file name in front and drop out here. A line such as "jactomat.ini:2:
    // remarque : ..." has it, and is left out by its marker.
    if (line.starts_with("jactomat.ini:") && line.find(": remarque : ") == std::string::npos &&
        line.find(": conseil : ") == std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Lines count from 1. In LongValueCutInsideACharacter, 2046 letters and two 2-byte characters make
// 2050 bytes; the 2047th byte is the first half of an "é", so 2046 bytes remain. Some literals are
// split, as in "d\xE9" "but", because a hex escape takes in every hex digit that follows and would
// swallow the "b".
const std::vector<FindingCase> kCases = {
    // sections never reached
    {"SectionAfterGap", "[Section 1]\np1=a\n[Section 3]\np1=b\n",
     "3: section « Section 3 » jamais utilisée : il manque « Section 2 »", 1},
    {"EmptySectionStopsTheNumbering", "[Section 1]\np1=a\n[Section 2]\n[Section 3]\np1=b\n",
     "3: section « Section 2 » sans aucune clé : le programme la compte comme absente", 1},
    {"SectionBeyondAnEmptyOne", "[Section 1]\np1=a\n[Section 2]\n[Section 3]\np1=b\n",
     "4: section « Section 3 » jamais utilisée : « Section 2 » (ligne 3) n'a aucune clé et compte comme absente", 1},
    {"SectionNameWithoutSpace", "[Section 1]\np1=a\n[Section2]\np1=b\n",
     "3: section « Section2 » jamais utilisée : le programme cherche « Section 2 »", 1},
    {"SectionNumberWithLeadingZero", "[Section 1]\np1=a\n[section 02]\np1=b\n",
     "3: section « section 02 » jamais utilisée : le programme cherche « Section 2 »", 1},
    {"SectionOfAnotherName", "[Titre]\nauteur=moi\n[Section 1]\np1=a\n",
     "1: section « Titre » jamais utilisée : le programme ne lit que les sections « Section 1 », « Section 2 », etc.", 1},
    {"NoSectionOne", "; rien que des commentaires\n", "1: aucune section « Section 1 » : le programme ne produit que des textes vides", 1},
    // fragments never picked
    {"FragmentAfterGap", "[Section 1]\np1=a\np2=b\np4=c\n",
     "4: fragment « p4 » jamais tiré : il manque « p3 » dans la section « Section 1 »", 1},
    {"SectionWithoutP1", "[Section 1]\np2=a\n", "1: section « Section 1 » sans clé « p1 » : sa partie du texte sera toujours « erreur »", 1},
    {"KeyWithLeadingZero", "[Section 1]\np1=a\np02=b\n", "3: clé « p02 » jamais lue : le programme cherche « p2 » (sans zéro devant)", 1},
    {"KeyNumberedZero", "[Section 1]\np1=a\np0=b\n", "3: clé « p0 » jamais lue : la numérotation commence à « p1 »", 1},
    {"KeyWithTrailingLetter", "[Section 1]\np1=a\nP1a=b\n",
     "3: clé « P1a » jamais lue : le programme ne tire que les clés « p1 », « p2 », etc.", 1},
    {"KeyOfAnotherName", "[Section 1]\ntitre=Bonjour\np1=a\n", "2: clé « titre » jamais lue", 1},
    // duplicates
    {"DuplicateSection", "[Section 1]\np1=a\n[section 1]\np1=b\n",
     "3: section « section 1 » en double (déjà ligne 1) : seule la première compte, celle-ci et ses clés sont ignorées", 1},
    {"DuplicateKey", "[Section 1]\np1=a\nP1=b\n", "3: clé « P1 » en double dans la section (déjà ligne 2) : seule la première compte", 1},
    {"DuplicateKeyPastTheGap", "[Section 1]\np1=a\np3=b\np3=c\n", "4: clé « p3 » en double dans la section (déjà ligne 3)", 1},
    // lines the reader passes over
    {"LineWithoutEquals", "[Section 1]\np1=a\nune ligne sans signe\n",
     "3: ligne ignorée : ce n'est ni un commentaire (« ; »), ni une section (« [nom] »), ni une clé (« nom=valeur »)", 1},
    {"LineWithoutKeyName", "[Section 1]\np1=a\n = b\n", "3: ligne ignorée : aucun nom de clé avant « = »", 1},
    {"HashComment", "[Section 1]\n# un commentaire\np1=a\n", "2: ligne ignorée : un commentaire commence par « ; », pas par « # »", 1},
    {"KeyBeforeAnySection", "p1=a\n[Section 1]\np1=b\n",
     "1: clé placée avant toute section : elle n'appartient à aucune section et n'est jamais lue", 1},
    {"TextAfterClosingBracket", "[Section 1] p1=perdu\np1=b\n", "1: texte après « ] » ignoré : « p1=perdu »", 1},
    // values cut
    {"LongValue", "[Section 1]\np1=" + std::string(3000, 'x') + "\n",
     "2: fragment « p1 » de 3000 octets : seuls les 2047 premiers sont utilisés", 1},
    {"LongValueCutInsideACharacter", "[Section 1]\np1=" + std::string(2046, 'x') + utf8(u8"éé") + "\n",
     "2: fragment « p1 » de 2050 octets : seuls les 2046 premiers sont utilisés (la coupure à 2047 octets ne garde que "
     "des caractères entiers)",
     1},
    // encoding
    {"ByteOrderMarkInUtf8File", "\xEF\xBB\xBF[Section 1]\np1=" + utf8(u8"été") + "\n",
     "1: remarque : marque d'ordre des octets UTF-8 (BOM) en tête du fichier : le programme la saute", 0},
    {"Utf8File", "[Section 1]\np1=" + utf8(u8"été") + "\n", "2: remarque : encodage supposé : UTF-8 (premier caractère non ASCII : « é »)", 0},
    {"Windows1252File", "[Section 1]\np1=\xE9t\xE9\n",
     "2: remarque : encodage supposé : Windows-1252 (l'octet 0xE9 n'est pas de l'UTF-8 valide)", 0},
    {"ByteOrderMarkInWindows1252File", "\xEF\xBB\xBF[Section 1]\np1=\xE9t\xE9\n",
     "1: marque d'ordre des octets UTF-8 (BOM) en tête d'un fichier qui n'est pas de l'UTF-8 valide : encodages mélangés", 1},
    {"Utf8ReadAsWindows1252InUtf8File", "[Section 1]\np1=" + utf8(u8"été") + "\np2=" + utf8(u8"l’Ã©tÃ©") + "\n",
     "3: « Ã© » ressemble à « é » mal encodé (du texte UTF-8 relu comme du Windows-1252)", 1},
    {"QuoteReadAsWindows1252", "[Section 1]\np1=" + utf8(u8"lâ€™été") + "\n", "2: « â€™ » ressemble à « ’ » mal encodé", 1},
    {"Utf8InWindows1252File", "[Section 1]\np1=\xE9t\xE9\np2=\xC3\xA9t\xC3\xA9\n",
     "3: « é » est écrit en UTF-8 alors que le reste du fichier ne l'est pas : le programme lit tout le fichier en "
     "Windows-1252 et affichera « Ã© »",
     1},
    {"UnassignedWindows1252Byte", "[Section 1]\np1=caf\xE9\x81\n",
     "2: octet 0x81 sans caractère en Windows-1252 : sans doute un caractère mal converti", 1},
    {"C1ControlInUtf8File", "[Section 1]\np1=l\xC2\x92homme " + utf8(u8"été") + "\n",
     "2: caractère de contrôle U+0092 : sans doute « ’ » mal converti", 1},
    {"ControlCharacter", "[Section 1]\np1=a\x1B[31mrouge\n", "2: caractère de contrôle 0x1B : il s'affichera mal ou pas du tout", 1},
    // line numbers follow every kind of line end
    {"CrLfLineEnds", "[Section 1]\r\np1=a\r\n\r\np3=c\r\n", "4: fragment « p3 » jamais tiré", 1},
    {"CrLineEnds", "[Section 1]\rp1=a\r\rp3=c\r", "4: fragment « p3 » jamais tiré", 1},
    // nothing wrong: the help screen's example, blanks, quotes, comments, letter case, and ordinary
    // French text in either encoding (no-break spaces and capitals with accents are not mis-encoding)
    {"HelpExample",
     "[Section 1]\n    p1=Mon premier exemple\n    p2=Mon second exemple\n[Section 2]\n    p1=est vraiment super\n"
     "    p2=est compl\xE8tement nul\n",
     "", 0},
    {"EverythingAllowed",
     "; commentaire\n\n[ section 2 ]\nP1=\" avec des blancs \"\np2=\n[SECTION 1]\np1='a'\n; fin \xC3\xA9\n", "", 0},
    {"CommentAfterClosingBracket", "[Section 1] ; le d\xE9" "but\np1=a\n", "", 0},
    {"FrenchInUtf8", "[Section 1]\np1=" + utf8(u8"Ça, c’est l’été à Noël : « œuvre » — CAFÉ\u00A0! ÂME Œil Éa") + "\n", "", 0},
    {"FrenchInWindows1252", "[Section 1]\np1=\xC7" "a, c\x92" "est l\x92\xE9t\xE9 \xE0 No\xEBl : \xAB \x9C" "uvre \xBB \x97 CAF\xC9\xA0! \xC2ME\n", "", 0},
};

// Adds the row as a parameter to the shared fixture, which itself stays without one so that the
// TEST_F tests below can use it directly.
class Findings : public CheckerFixture, public ::testing::WithParamInterface<FindingCase> {};

TEST_P(Findings, ReportedAtTheirLine) {
  const FindingCase& c = GetParam();
  write(c.file);
  const CommandRun result = run({});
  EXPECT_EQ(result.status, c.status) << result.out;
  // An empty expectation needs its own branch: searching for "jactomat.ini:" alone would demand
  // that some line be reported, the opposite of what the row means.
  if (c.expected.empty()) {
    EXPECT_TRUE(problemLines(result.out).empty()) << result.out;
    EXPECT_NE(result.out.find("Bilan : aucun problème"), std::string::npos) << result.out;
  } else {
    EXPECT_NE(result.out.find("jactomat.ini:" + c.expected), std::string::npos) << result.out;
  }
}

// Names each test after its row instead of its index, as in
// PhraseFiles/Findings.ReportedAtTheirLine/SectionAfterGap, so that adding a row in the middle
// does not rename the others.
INSTANTIATE_TEST_SUITE_P(PhraseFiles, Findings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

TEST_F(CheckerFixture, FindingsComeInLineOrder) {
  write("[Section 3]\np1=c\n[Section 1]\np1=a\np3=x\nsans egal\n");
  const std::vector<std::string> lines = problemLines(run({}).out);
  // Stops the test on a wrong count, since the lines below index the vector.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("jactomat.ini:1: ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("jactomat.ini:5: ")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("jactomat.ini:6: ")) << lines[2];
}

TEST_F(CheckerFixture, SummaryGivesSectionsFragmentsAndTexts) {
  // Section 2 comes first in the file but second in the summary. Its p2 without a p1 can never be
  // picked, so it always gives "erreur" and counts as one choice: 3 x 1 x 2 = 6 texts.
  write("[Section 2]\np2=x\n[Section 1]\np1=a\np2=b\np3=c\n[Section 3]\np1=a\np2=b\n");
  const CommandRun result = run({});
  // Searched for as one block, which also checks that these lines follow each other in this order.
  EXPECT_NE(result.out.find("Sections utilisées : 3\n"
                            "  Section 1 : 3 fragments\n"
                            "  Section 2 : aucun fragment (partie « erreur »)\n"
                            "  Section 3 : 2 fragments\n"
                            "Textes possibles : 6\n"),
            std::string::npos)
      << result.out;
}

TEST_F(CheckerFixture, CountOfTextsPastSixtyFourBitsIsExact) {
  std::string file;
  // 21 is the smallest number of nine-fragment sections that goes past 64 bits: 9^20 is about 1.2
  // x 10^19, still below 2^64 (about 1.8 x 10^19), and 9^21 is about 1.1 x 10^20.
  for (int section = 1; section <= 21; ++section) {
    file += "[Section " + std::to_string(section) + "]\n";
    // All the fragments read the same, yet the expected count is still 9^21: it counts the ways to
    // pick, not the distinct texts.
    for (int p = 1; p <= 9; ++p) file += "p" + std::to_string(p) + "=fragment\n";
  }
  write(file);
  const CommandRun result = run({});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("Textes possibles : 109418989131512359209\n"), std::string::npos) << result.out;  // 9^21
}

TEST_F(CheckerFixture, EmptyFileMakesOnlyTheEmptyText) {
  write("");
  const CommandRun result = run({});
  // A file without Section 1 is a problem even when it has no lines at all, hence 1 and not 0.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("Sections utilisées : 0 (le texte est toujours vide)\n"), std::string::npos) << result.out;
  // With no section there is no choice to make, and a product of no factors is 1: the empty text
  // itself.
  EXPECT_NE(result.out.find("Textes possibles : 1\n"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace jactomat
