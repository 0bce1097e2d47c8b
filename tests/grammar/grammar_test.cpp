// SPDX-License-Identifier: GPL-3.0-or-later
// jactomat-check --grammar: which texts are read, the line protocol with our Grammalecte module, faults
// traced to the fragments that cause them, and what the report says.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grammar/grammar_check.h"
#include "grammar/grammar_setup.h"
#include "grammar/grammar_link.h"
#include "grammar/grammar_texts.h"
#include "grammar/grammar_trace.h"
#include "tests/checker/checker_fixture.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

// The interpreter and the module script come from the build, so these tests run the real Python
// module and need Grammalecte installed.
GrammarProgram realModule() { return {JACTOMAT_PYTHON, JACTOMAT_GRAMMAR_MODULE}; }

// The default setup with only the program filled in. It is returned by value, so a test can change
// its limits, interpreter or progress flag without touching another test.
GrammarSetup quiet() {
  GrammarSetup setup;
  setup.program = realModule();
  return setup;
}

// The newline is dropped from each line. An empty text gives no lines, and a last line without a
// newline still counts.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the check command inside the test process on the phrase file a test has written, and gives
// back its status and both outputs as strings.
class GrammarFixture : public CheckerFixture {
 protected:
  CommandRun runGrammar(const std::vector<std::string>& arguments, const GrammarSetup& setup = quiet(),
                        SystemCalls& system = realSystemCalls()) {
    std::ostringstream out;
    std::ostringstream err;
    // The clock is fixed at noon, so nothing in the report can vary with the time of the run.
    const CommandContext context{folder_, [] { return timeOfDay(12, 0, 0, 0); }, out, err, &system, limits_, setup};
    CommandRun result;
    result.status = runCheckCommand(arguments, context);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  // The report's lines of grammar advice.
  static std::vector<std::string> grammarAdvice(const std::string& out) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(out)) {
      // The whole marker is needed: notes on grammar and spelling carry "remarque" in place of
      // "conseil" and must not be counted as advice.
      if (line.find(": conseil : grammaire : ") != std::string::npos) found.push_back(line);
    }
    return found;
  }
};

// ---------------------------------------------------------------------------------------------------
// The texts read

bool holdsEveryNeighbourPair(const std::vector<std::uint32_t>& sizes, const std::vector<TextChoice>& texts) {
  // For each joint between two sections, gathers the distinct pairs the texts hold and compares
  // their number with the number possible. This proves that all are there only if each index is in
  // range, which the caller checks apart. A lone section has no joint, so the answer is true
  // whatever the texts.
  for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
    std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const TextChoice& text : texts) pairs.insert({text[i], text[i + 1]});
    // Widened to 64 bits before the product, so that large sections could not wrap it.
    if (pairs.size() != std::uint64_t{sizes[i]} * sizes[i + 1]) return false;
  }
  return true;
}

// A text holds exactly one pair at each joint, so the joint with the most pairs sets the lower
// bound. Sizes 3, 40, 2, 40 have joints of 120, 80 and 80 pairs, hence 120 texts, in which the
// smaller joints must fit as well.
TEST(GrammarTexts, EveryPairOfNeighboursStandsInAsFewTextsAsCanHoldThem) {
  const std::vector<std::vector<std::uint32_t>> table = {
      {1}, {5}, {2, 3}, {9, 9, 8, 9, 8, 9}, {1, 7, 1}, {10, 1, 10}, {3, 40, 2, 40}, {7, 7, 7, 7}, {2, 1, 1, 2}};
  for (const std::vector<std::uint32_t>& sizes : table) {
    const std::vector<TextChoice> texts = neighbourPairTexts(sizes);
    // Starting from the first size covers a lone section, where the loop below does not run: size
    // 5 needs 5 texts.
    std::uint64_t fewest = sizes[0];
    for (std::size_t i = 1; i < sizes.size(); ++i) fewest = std::max<std::uint64_t>(fewest, sizes[i - 1] * sizes[i]);
    EXPECT_EQ(texts.size(), fewest) << sizes.size();
    // The count must agree with the list, since it is what tells whether a list would be too long.
    EXPECT_EQ(neighbourPairTextCount(sizes), fewest);
    EXPECT_TRUE(holdsEveryNeighbourPair(sizes, texts)) << sizes.size();
    for (const TextChoice& text : texts) {
      // Choices are indexes from 0, so the size itself is already out of range. ASSERT, as one bad
      // index would fail again in many texts.
      for (std::size_t i = 0; i < sizes.size(); ++i) ASSERT_LT(text[i], sizes[i]);
    }
    // A lone section: each fragment once.
    if (sizes.size() == 1) {
      std::set<std::uint32_t> fragments;
      for (const TextChoice& text : texts) fragments.insert(text[0]);
      EXPECT_EQ(fragments.size(), sizes[0]);
    }
  }
}

// The draw depends on the sizes, the count and the seed alone. A repeatable draw is what keeps the
// report the same from run to run, and what keeps the check for each fragment below from failing
// by chance.
TEST(GrammarTexts, DrawnTextsAreTheSameForTheSameSeedAndReachEveryFragment) {
  const std::vector<std::uint32_t> sizes = {9, 1, 30};
  const std::vector<TextChoice> drawn = drawnTexts(sizes, 2000, 42);
  EXPECT_EQ(drawn, drawnTexts(sizes, 2000, 42));
  EXPECT_NE(drawn, drawnTexts(sizes, 2000, 43));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::set<std::uint32_t> seen;
    for (const TextChoice& text : drawn) {
      ASSERT_LT(text[i], sizes[i]);
      seen.insert(text[i]);
    }
    // The set holds only indexes below the size, so an equal count means that none is missing.
    // With 2,000 texts, even each of the 30 fragments is expected some 67 times.
    EXPECT_EQ(seen.size(), sizes[i]);
  }
}

// 2 × 3 × 1 × 2 makes 12 texts, and a set of the same size rules out repeats. The first and last
// show the order: from all zeros to the highest index in each section.
TEST(GrammarTexts, AllTextsAreEachTextOnce) {
  const std::vector<TextChoice> texts = allTexts({2, 3, 1, 2});
  EXPECT_EQ(texts.size(), 12u);
  EXPECT_EQ(std::set<TextChoice>(texts.begin(), texts.end()).size(), 12u);
  EXPECT_EQ(texts.front(), (TextChoice{0, 0, 0, 0}));
  EXPECT_EQ(texts.back(), (TextChoice{1, 2, 0, 1}));
}

// ---------------------------------------------------------------------------------------------------
// The line protocol

TEST(GrammarProtocol, EscapedFieldsHoldEveryByteOnOneLine) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  everyByte += "\\n\\x41\\";  // escapes written out as text stay text
  // The backslash must itself be escaped, or the two characters of a written-out escape would come
  // back as a single control byte.
  const std::string field = escapeLineField(everyByte);
  for (const char c : field) {
    // Through unsigned char, since a byte from 0x80 up would be negative in a signed char and pass
    // for a control byte. Newlines end a line and tabs part its fields, so neither may remain raw.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << int(b) << " left in the field";
  }
  EXPECT_EQ(unescapeLineField(field), everyByte);

  // Malformed fields are refused whole, with no partial text: a backslash with nothing after it,
  // an unknown letter, missing or wrong hex digits, and raw control bytes that an escaped field
  // cannot contain.
  for (const std::string bad : {"\\", "a\\", "\\q", "\\x4", "\\xZZ", "\\x4g", "raw\nline", "raw\ttab"}) {
    EXPECT_EQ(unescapeLineField(bad), std::nullopt) << bad;
  }
}

TEST(GrammarLink, NoTextCanBreakTheProtocol) {
  // One process answers all the requests of this test. An answer read short or too far would
  // therefore show up in the request after it.
  GrammarLink grammalecte(realModule());
  EXPECT_FALSE(grammalecte.version().empty());
  // A text that would read as the end of an answer and a made-up fault, were it not escaped.
  const std::string forged = " Les experts affirme que\nend\nfault\t0\t3\tforged\tforged\n\x01\x1B[2J\\n\r";
  const std::optional<std::vector<GrammarFault>> faults = grammalecte.grammarFaults(forged);
  ASSERT_TRUE(faults);
  // Just the real fault of agreement: the lines inside the text that look like an answer must add
  // none. ASSERT, since the first element is read next.
  ASSERT_EQ(faults->size(), 1u);
  // start and end are byte offsets with the end excluded, so the length is their difference.
  EXPECT_EQ(forged.substr((*faults)[0].start, (*faults)[0].end - (*faults)[0].start), "affirme");
  EXPECT_NE((*faults)[0].rule, "forged");
  // Offsets count bytes of UTF-8, whatever comes before.
  const std::string accented = " Il a été à l'école. Les experts affirme que tout va.";
  const std::optional<std::vector<GrammarFault>> after = grammalecte.grammarFaults(accented);
  ASSERT_TRUE(after);
  ASSERT_FALSE(after->empty());
  EXPECT_EQ(accented.substr(after->back().start, after->back().end - after->back().start), "affirme");
  // Still in step: the next request gets its own answer.
  const std::optional<std::vector<UnknownWord>> unknown = grammalecte.unknownWords(" une pomme bleux");
  ASSERT_TRUE(unknown);
  ASSERT_EQ(unknown->size(), 1u);
  EXPECT_EQ(std::string(" une pomme bleux").substr((*unknown)[0].start, 5), "bleux");
}

TEST(GrammarLink, IsStartedWithoutAShell) {
  testing::TempFolder temp;
  // A shell would split this name at the space and the semicolons and run both touch commands.
  // Passed as a plain argument, it is only an odd path.
  const std::filesystem::path odd = temp.path() / "a b;touch pwned;$(touch pwned2)";
  std::filesystem::create_directory(odd);
  std::filesystem::copy_file(JACTOMAT_GRAMMAR_MODULE, odd / "grammar_server.py");
  GrammarLink grammalecte({JACTOMAT_PYTHON, odd / "grammar_server.py"});
  // An answer proves that the module really ran from the odd path; without it, the missing files
  // below would prove nothing.
  EXPECT_TRUE(grammalecte.grammarFaults(" Il vient."));
  EXPECT_EQ(temp.entries(), std::vector<std::string>{odd.filename().string()});
  // A touch run by a shell would leave its file in the current folder, not in the temporary one,
  // so that place is looked at too.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

// The module is looked for at absolute places only: beside the built checker, or where it is installed
// from the checker's folder; where that folder cannot be told (no /proc), where the install prefix puts it.
// Never in the current folder.
TEST(GrammarModule, IsLookedForAtAbsolutePlacesOnly) {
  testing::TempFolder temp;
  const std::filesystem::path built = temp.path() / "build" / "checker";
  std::filesystem::create_directories(built);
  // An empty file is enough: the lookup only chooses a path and does not run the module.
  testing::writeBytes(built / "grammar_server.py", "");
  EXPECT_EQ(grammarModuleFor(built), built / "grammar_server.py");

  const std::filesystem::path games = temp.path() / "games";
  std::filesystem::create_directories(games);
  // Three folders that lead to no module of their own: one that exists without it, one that is
  // unknown, and a relative one. The answer must still be an absolute path with the module's name.
  for (const std::optional<std::filesystem::path>& folder :
       {std::optional(games), std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>("checker")}) {
    const std::filesystem::path module = grammarModuleFor(folder);
    EXPECT_TRUE(module.is_absolute()) << module;
    EXPECT_EQ(module.filename(), "grammar_server.py");
    EXPECT_NE(module.parent_path(), games) << "the built checker's place, where none stands";
  }
  // A relative path would depend on the current folder, so it has to give the same answer as no
  // folder at all.
  EXPECT_EQ(grammarModuleFor(std::nullopt), grammarModuleFor(std::filesystem::path("checker")))
      << "a relative folder tells nothing";
}

// Modules that misbehave, run by the same Python.
struct BrokenModule {
  const char* name;
  const char* script;      // nullptr: no module at all
  const char* startError;  // what starting it says, or nullptr when it starts
  const char* askError;    // what the first request says, or nullptr when Grammalecte could not read the text
};

TEST(GrammarLink, SaysWhyGrammalecteCannotBeReached) {
  const BrokenModule table[] = {
      {"package missing", "print('missing', flush=True)\n", "installez le paquet python3-grammalecte", nullptr},
      {"no module", nullptr, "module de grammaire introuvable", nullptr},
      {"dies at once", "import sys\nsys.exit(3)\n", "n'a pas pu démarrer", nullptr},
      {"dies on a text", "import sys\nprint('ready\\t1', flush=True)\nsys.stdin.readline()\n", nullptr,
       "s'est arrêté sans répondre"},
      {"garbled answer",
       "import sys\nprint('ready\\t1', flush=True)\nsys.stdin.readline()\nprint('fault\\tx\\t1\\tr\\tm\\nend', "
       "flush=True)\nsys.stdin.readline()\n",
       nullptr, "réponse inattendue"},
      {"cannot read the text",
       "import sys\nprint('ready\\t1', flush=True)\nsys.stdin.readline()\nprint('failed\\twhy\\nend', flush=True)\n"
       "sys.stdin.readline()\n",
       nullptr, nullptr},
  };
  // Two nested tries tell the stage of a failure: the outer one catches what starting the module
  // throws, the inner one what the request throws. In each, the expected text is looked for in the
  // message, and an error at the wrong stage fails because its expectation is null.
  for (const BrokenModule& c : table) {
    SCOPED_TRACE(c.name);
    testing::TempFolder temp;
    const std::filesystem::path module = temp.path() / "module.py";
    // Without a script the path names no file, which is the missing module itself.
    if (c.script != nullptr) testing::writeBytes(module, c.script);
    try {
      GrammarLink grammalecte({JACTOMAT_PYTHON, module});
      // Reached only when the constructor did not throw, so a row that expects a start error fails
      // here instead of passing unnoticed.
      ASSERT_EQ(c.startError, nullptr) << "started";
      try {
        // A module that says it could not read the text gives an empty optional. That is no
        // exception, and it is not an empty list of faults either.
        EXPECT_EQ(grammalecte.grammarFaults(" Il vient."), std::nullopt);
        EXPECT_EQ(c.askError, nullptr) << "answered";
      } catch (const GrammarUnavailable& error) {
        ASSERT_NE(c.askError, nullptr) << error.what();
        EXPECT_NE(std::string(error.what()).find(c.askError), std::string::npos) << error.what();
      }
    } catch (const GrammarUnavailable& error) {
      ASSERT_NE(c.startError, nullptr) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.startError), std::string::npos) << error.what();
    }
  }
  // A module gone before a long text is written: the write fails, and no SIGPIPE ends this program.
  {
    testing::TempFolder temp;
    testing::writeBytes(temp / "module.py", "print('ready\\t1', flush=True)\n");
    GrammarLink grammalecte({JACTOMAT_PYTHON, temp / "module.py"});
    // One mebibyte is far more than a pipe holds by default, so the write cannot simply vanish
    // into the buffer: it has to meet the closed end.
    EXPECT_THROW(grammalecte.grammarFaults(std::string(1 << 20, 'a')), GrammarUnavailable);
  }
  // No Python at all is the same as no python3-grammalecte (which brings it).
  EXPECT_THROW(
      {
        try {
          GrammarLink({"/nonexistent/python3", JACTOMAT_GRAMMAR_MODULE});
        } catch (const GrammarUnavailable& error) {
          EXPECT_NE(std::string(error.what()).find("python3-grammalecte"), std::string::npos);
          // Thrown again once its message is checked, so that EXPECT_THROW still sees the type.
          throw;
        }
      },
      GrammarUnavailable);
}

// The phrase file has no fault, so status 2 comes from the missing program alone. Standard output
// stays empty: no partial report that could pass for a complete one.
TEST_F(GrammarFixture, WithoutGrammalecteOneLineAndStatusTwo) {
  write("[Section 1]\np1=Il vient.\n");
  GrammarSetup setup = quiet();
  setup.program.interpreter = "/nonexistent/python3";
  const CommandRun result = runGrammar({"--grammar"}, setup);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "jactomat-check : --grammar demande Grammalecte : installez le paquet python3-grammalecte\n");
}

// ---------------------------------------------------------------------------------------------------
// Faults traced to their fragments, through Grammalecte

struct TracedCase {
  const char* name;
  const char* file;
  std::vector<std::string> expected;  // the grammar advice, each line from its line number on, less the
                                      // message of Grammalecte: "2: « quote » (lines) ; share"
};

// "jactomat.ini:2: conseil : grammaire : <message> « quote » (lines) ; share" as "2: « quote » (lines) ; share".
std::string withoutMessage(const std::string& line) {
  // The file name holds no colon, so the first one ends it and the line number runs from there to
  // the second.
  const std::size_t number = line.find(':') + 1;
  // Grammalecte's message may hold quotes of its own, so the search goes backwards: first the last
  // " (lignes ", or " (dans " for a fault inside one fragment, then the opening quote nearest
  // before it. What is cut out is the message between the number and that quote.
  const std::size_t quote =
      line.rfind(" « ", line.rfind(" (lignes ") == std::string::npos ? line.rfind(" (dans ") : line.rfind(" (lignes "));
  return line.substr(number, line.find(':', number) - number) + ":" + line.substr(quote);
}

const std::vector<TracedCase>& tracedCases() {
  static const std::vector<TracedCase> cases = {
      {"subject and verb across a joint",
       "[Section 1]\np1=Les experts\np2=Le directeur\n[Section 2]\np1=affirme que\np2=pensent que\n"
       "[Section 3]\np1=tout va bien.\np2=le projet avance.\n",
       {"2: « Les experts affirme que » (lignes 2 et 5) ; touche 2 textes sur 8",
        "3: « Le directeur pensent que » (lignes 3 et 6) ; touche 2 textes sur 8"}},
      {"article and noun: gender, then number for two nouns",
       "[Section 1]\np1=Il parle de la\np2=Il voit les\n[Section 2]\np1=vente.\np2=marché.\np3=synergie.\n",
       {"2: « de la marché. » (lignes 2 et 6) ; touche 1 texte sur 6",
        "3: « voit les vente. » (lignes 3 et 5 ; 3 et 7) ; touche 2 textes sur 6"}},
      {"« à le » and a noun",
       "[Section 1]\np1=Il pense à\np2=Il voit\n[Section 2]\np1=le marché.\np2=la vente.\n",
       {"2: « pense à le marché. » (lignes 2 et 5) ; touche 1 texte sur 4",
        "2: « pense à le marché. » (lignes 2 et 5) ; touche 1 texte sur 4"}},
      {"a fault inside one fragment",
       "[Section 1]\np1=Je me demande si il vient,\np2=Je sais qu'il vient,\n[Section 2]\np1=et tout va bien.\n"
       "p2=mais rien ne va.\n",
       {"2: « demande si il » (dans le fragment) ; touche 2 textes sur 4"}},
      {"correct pairs",
       "[Section 1]\np1=Les experts\np2=Les directeurs\n[Section 2]\np1=affirment que\np2=pensent que\n"
       "[Section 3]\np1=tout va bien.\np2=le marché avance.\n",
       {}},
  };
  return cases;
}

// Read through the pairs only (no drawn text) and through every text the file makes, the same advice
// with the same exact share.
TEST_F(GrammarFixture, EachFaultIsTracedToItsFragmentsWithItsExactShare) {
  for (const TracedCase& c : tracedCases()) {
    SCOPED_TRACE(c.name);
    write(c.file);
    // The first file has 8 texts, but 4 are enough to hold each pair of neighbours. With no drawn
    // text the share of 2 in 8 must therefore be worked out from the section sizes, and it has to
    // equal what reading all the texts gives.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--grammar-texts", "0"}, std::vector<std::string>{"--grammar"}}) {
      const CommandRun result = runGrammar(arguments);
      // Advice alone leaves the exit status at 0.
      EXPECT_EQ(result.status, 0) << result.err;
      std::vector<std::string> found;
      for (const std::string& line : grammarAdvice(result.out)) {
        EXPECT_TRUE(line.starts_with("jactomat.ini:")) << line;
        found.push_back(withoutMessage(line));
      }
      // Compares the whole list, so the order counts, and so does advice given twice: the third
      // file expects two equal lines.
      EXPECT_EQ(found, c.expected) << arguments[0] << "\n" << result.out;
    }
  }
}

TEST_F(GrammarFixture, AFaultOfThreePiecesNamesThemAndEstimatesItsShare) {
  // "Les experts de la firme affirme" is wrong; "Les experts du groupe affirme", Grammalecte lets pass.
  write(
      "[Section 1]\np1=Les experts\np2=L'expert\n[Section 2]\np1=de la firme\np2=du groupe\n[Section 3]\n"
      "p1=affirme que\n[Section 4]\np1=tout va bien.\np2=rien ne va.\n");
  // Four drawn texts come on top of the pairs. They are a sample of the 8 possible texts, hence
  // "environ" and "(estimation)" in the advice.
  const CommandRun drawn = runGrammar({"--grammar-texts", "4"});
  const std::vector<std::string> advice = grammarAdvice(drawn.out);
  ASSERT_EQ(advice.size(), 1u) << drawn.out;
  EXPECT_TRUE(advice[0].starts_with("jactomat.ini:2: conseil : grammaire : ")) << advice[0];
  EXPECT_NE(advice[0].find("« Les experts de la firme affirme que » (lignes 2, 5 et 8) ; touche environ "),
            std::string::npos)
      << advice[0];
  EXPECT_TRUE(advice[0].ends_with(" textes sur 8 (estimation)")) << advice[0];
  EXPECT_EQ(runGrammar({"--grammar-texts", "4"}).out, drawn.out) << "the draw is the same every time";

  // Every text read: the share is counted.
  const std::vector<std::string> counted = grammarAdvice(runGrammar({"--grammar"}).out);
  ASSERT_EQ(counted.size(), 1u);
  // Three of the four sections are fixed by the fault and the last has 2 fragments, which makes 2
  // texts of 2 × 2 × 1 × 2 = 8. The line ends there, without the mark of an estimate.
  EXPECT_TRUE(counted[0].ends_with("(lignes 2, 5 et 8) ; touche 2 textes sur 8")) << counted[0];
}

// Guards the shipped phrases against faults and the check against false alarms: either would bring
// advice here.
TEST_F(GrammarFixture, TheSampleGetsNoGrammarAdvice) {
  write(testing::readBytes(SAMPLE_PHRASE_FILE));
  const CommandRun result = runGrammar({"--grammar"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(grammarAdvice(result.out), std::vector<std::string>{}) << result.out;
  // The number is the product of the fragment counts of the sections, so adding or removing a
  // fragment in the sample changes it.
  EXPECT_NE(result.out.find("Textes possibles : 419904\n"), std::string::npos) << "the usual report comes too";
}

// ---------------------------------------------------------------------------------------------------
// The trace itself, with a checker that finds the faults it is told to

// Flags "y0" in any text that also holds "x0" and "m1": a fault of three pieces.
std::vector<GrammarFault> threePieceFault(const std::string& text) {
  // The search includes the space before the part, so the offsets skip it: start is y + 1 and the
  // excluded end is y + 3, just the two letters.
  const std::size_t y = text.find(" y0");
  if (y == std::string::npos || text.find(" x0") == std::string::npos || text.find(" m1") == std::string::npos) {
    return {};
  }
  // Told twice, as Grammalecte may: it counts once.
  return {{y + 1, y + 3, "rule", "message"}, {y + 1, y + 3, "rule", "message"}};
}

// Sections of fragments of these texts, on lines 1, 2, 3 ...; an empty list is a section without fragments.
GrammarSections sectionsOf(const std::vector<std::vector<std::string>>& texts) {
  // The line counter runs on from section to section and counts no headers, so each fragment has a
  // line of its own. A section is added before its fragments are looked at, and so an empty one
  // keeps its place.
  GrammarSections sections;
  std::uint32_t line = 0;
  for (const std::vector<std::string>& section : texts) {
    std::vector<GrammarFragment>& fragments = sections.emplace_back();
    for (const std::string& text : section) fragments.push_back({++line, text});
  }
  return sections;
}

// Nine texts hold each pair of neighbours here, yet none of them has x0, m1 and y0 together. One
// more text does, and from that one the tracer must find all three pieces.
TEST(GrammarTrace, AFaultSeenOnlyInADrawnTextIsTracedToAllItsPieces) {
  const GrammarSections fragments = sectionsOf({{"x0", "x1", "x2"}, {"m0", "m1", "m2"}, {"y0", "y1", "y2"}});
  std::vector<TextChoice> texts = neighbourPairTexts({3, 3, 3});
  // Checks the premise: if a pair text already showed the fault, the test would no longer be about
  // drawn texts.
  for (const TextChoice& text : texts) ASSERT_TRUE(threePieceFault(layOut(fragments, text).text).empty());
  // Indexes in their sections, so this reads x0 m1 y0.
  texts.push_back({0, 1, 0});  // a drawn text
  std::uint64_t checked = 0;
  // The third argument is 9, the number of pair texts, which stand first in the list. What follows
  // counts as drawn, and shownInDrawn below depends on that boundary.
  const std::vector<TracedFault> traced = traceGrammarFaults(fragments, texts, texts.size() - 1, threePieceFault,
                                                             [&](std::uint64_t done, std::uint64_t total) {
                                                               // The total may grow while the tracer makes new
                                                               // texts, but the number done must not pass it.
                                                               EXPECT_LE(done, total);
                                                               checked = done;
                                                             });
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].rule, "rule");
  EXPECT_EQ(traced[0].sections, (std::vector<std::uint32_t>{0, 1, 2}));
  ASSERT_EQ(traced[0].causes.size(), 1u);
  EXPECT_EQ(traced[0].causes[0].fragments, (std::vector<std::uint32_t>{0, 1, 0}));
  // The checker tells the fault twice for the same text, and it still counts as one showing.
  EXPECT_EQ(traced[0].causes[0].shown, 1u);
  EXPECT_EQ(traced[0].causes[0].shownInDrawn, 1u);
  // The quote runs from the first guilty piece to the last, wider than the two letters the checker
  // flagged.
  EXPECT_EQ(traced[0].causes[0].quote, "x0 m1 y0");
  // More than the ten texts given: the tracer had to try others to learn which pieces the fault
  // needs.
  EXPECT_GT(checked, texts.size()) << "texts made to find what the fault needs";
}

TEST(GrammarTrace, NothingIsTracedToErreur) {
  // Section 2 has no fragment: its part reads "erreur", which the check reports as a problem.
  const GrammarSections fragments = sectionsOf({{"a0", "a1"}, {}});
  const auto faultAtErreur = [](const std::string& text) {
    // Found in each text, as the second part is the same word whatever the first one is. No npos
    // can reach the offsets.
    const std::size_t at = text.find("erreur");
    return std::vector<GrammarFault>{{at, at + 6, "rule", "message"}};
  };
  // The empty section counts as one choice, hence sizes 2 and 1, and both texts are pair texts.
  // Each shows the fault, but inside a part that no fragment wrote, so there is nothing to advise
  // on.
  EXPECT_TRUE(traceGrammarFaults(fragments, neighbourPairTexts({2, 1}), 2, faultAtErreur).empty());
}

// ---------------------------------------------------------------------------------------------------
// The report

TEST_F(GrammarFixture, UnknownWordsAreNotesAtEachFragmentLine) {
  write("[Section 1]\np1=Une pomme bleux\np2=Une pomme bleux\np3=Un gâteauxx et des bleux\n[Section 2]\np1=tombe.\n");
  const CommandRun result = runGrammar({"--grammar"});
  EXPECT_EQ(result.status, 0) << "notes do not change the exit status";
  const std::vector<std::string> lines = linesOf(result.out);
  // Whole lines are compared, so any extra text in a note would fail.
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("jactomat.ini:2: remarque : orthographe : mot inconnu de Grammalecte : « bleux »")) << result.out;
  EXPECT_TRUE(has("jactomat.ini:3: remarque : orthographe : mot inconnu de Grammalecte : « bleux »")) << result.out;
  EXPECT_TRUE(has("jactomat.ini:4: remarque : orthographe : mots inconnus de Grammalecte : « gâteauxx », « bleux »"))
      << result.out;
  EXPECT_NE(result.out.find("Bilan : aucun problème, 4 remarques"), std::string::npos) << result.out;
}

// The fault quotes a fragment holding an ESC byte, which a terminal would obey as the start of a
// command to clear the screen. The report must put U+FFFD, the bytes EF BF BD, in its place; the
// characters "[2J" that follow are then ordinary text.
TEST_F(GrammarFixture, FragmentTextIsShownHarmlessly) {
  write("[Section 1]\np1=Les experts\n[Section 2]\np1=affirme que\x1B[2J tout va bien.\n");
  const std::vector<std::string> advice = grammarAdvice(runGrammar({"--grammar"}).out);
  ASSERT_EQ(advice.size(), 1u);
  EXPECT_EQ(advice[0].find('\x1B'), std::string::npos) << advice[0];
  EXPECT_NE(advice[0].find("« Les experts affirme que\xEF\xBF\xBD[2J »"), std::string::npos) << advice[0];
}

TEST_F(GrammarFixture, ProgressShowsOnlyOnATerminalAfterASecond) {
  write(
      "[Section 1]\np1=Les experts\np2=Le directeur\n[Section 2]\np1=affirme que\np2=pensent que\n[Section 3]\n"
      "p1=tout va bien.\n");
  // The system's calls, on a clock that moves by `step` each time it is read.
  struct SteppingClock final : SystemCalls {
    explicit SteppingClock(std::chrono::milliseconds step) : step(step) {}
    // Time moves only when it is read. At 400 ms a reading, the fourth comes 1,200 ms after the
    // first, so a second passes without any real waiting; at 0 ms it does not pass, however long
    // the run takes.
    Clock::time_point now() override { return time += step; }
    std::chrono::milliseconds step;
    Clock::time_point time;
  };
  SteppingClock slowly(std::chrono::milliseconds(400));
  SteppingClock never(std::chrono::milliseconds(0));
  GrammarSetup setup = quiet();

  setup.showProgress = true;
  const CommandRun slow = runGrammar({"--grammar"}, setup, slowly);
  EXPECT_NE(slow.err.find("\rGrammaire : 4 textes lus sur "), std::string::npos) << slow.err;
  // A carriage return goes back to the start of the line and the escape sequence erases to its
  // end, so the next output starts on an empty line.
  EXPECT_TRUE(slow.err.ends_with("\r\x1B[K")) << "the line is cleared at the end";
  // Progress goes to standard error alone, so a report sent to a file is the same with or without
  // it.
  EXPECT_EQ(slow.out, runGrammar({"--grammar"}).out) << "standard output is the same";

  EXPECT_EQ(runGrammar({"--grammar"}, setup, never).err, "") << "a run under a second";
  setup.showProgress = false;
  // The slow clock again, so that the flag alone explains the silence.
  EXPECT_EQ(runGrammar({"--grammar"}, setup, slowly).err, "") << "not a terminal";
}

TEST_F(GrammarFixture, TooManyPairsOrTooLongTextsAreSaid) {
  write(tracedCases()[0].file);
  GrammarSetup setup = quiet();
  // This file needs 4 texts for its pairs, so a limit of 3 is the nearest one that refuses them.
  // The 5 drawn texts are then the only ones read.
  setup.limits.pairTexts = 3;
  const CommandRun pairs = runGrammar({"--grammar-texts", "5"}, setup);
  EXPECT_NE(pairs.out.find("jactomat.ini:2: remarque : grammaire : il faudrait 4 textes pour lire chaque paire de "
                           "fragments voisins, c'est trop ; seuls des textes tirés au hasard sont lus\n"),
            std::string::npos)
      << pairs.out;
  // Pairs that were not all read: their share is an estimate.
  const std::vector<std::string> advice = grammarAdvice(pairs.out);
  // Without this check an empty list would let the loop below pass without testing anything. The
  // draw is repeatable, so the advice does not come and go.
  EXPECT_FALSE(advice.empty()) << pairs.out;
  for (const std::string& line : advice) EXPECT_TRUE(line.ends_with(" (estimation)")) << line;

  // A fresh setup brings back the usual limit on pairs, so the notes below come from the limit on
  // bytes alone.
  setup = quiet();
  // The one budget cuts three things, each with its own note: the pairs are given up, the drawn
  // texts fall from 5 to 1, and the spelling of the fragments is not read in full.
  setup.limits.bytes = 70;  // room for one text and a few fragments
  const CommandRun bytes = runGrammar({"--grammar-texts", "5"}, setup);
  EXPECT_NE(bytes.out.find("remarque : grammaire : il faudrait 4 textes"), std::string::npos) << bytes.out;
  EXPECT_NE(bytes.out.find("remarque : grammaire : les textes de ce fichier sont longs ; 1 texte tiré au hasard "
                           "est lu au lieu de 5\n"),
            std::string::npos)
      << bytes.out;
  EXPECT_NE(bytes.out.find("remarque : orthographe : les fragments sont trop longs pour les lire tous"),
            std::string::npos)
      << bytes.out;
}

TEST_F(GrammarFixture, CommandLine) {
  write("[Section 1]\np1=Il vient.\n");
  // A missing value, a value that is no number, a negative one, and two checks that exclude each
  // other. All are refused before any report is printed, and the message points to --help.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--grammar-texts"}, {"--grammar-texts", "x"}, {"--grammar-texts=-1"}, {"--grammar", "--texts", "2"}}) {
    const CommandRun result = runGrammar(arguments);
    EXPECT_EQ(result.status, 2) << arguments[0];
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
  }
  EXPECT_EQ(runGrammar({"--grammar-texts=3"}).status, 0) << "--grammar-texts alone asks for the grammar check";
  const std::string help = runGrammar({"--help"}).out;
  // The newline and the indent tie the match to the start of an entry, and the space after the
  // name keeps --grammar-texts from passing for --grammar.
  EXPECT_NE(help.find("\n  --grammar "), std::string::npos) << help;
  EXPECT_NE(help.find("\n  --grammar-texts N"), std::string::npos) << help;
}

}  // namespace
}  // namespace jactomat
