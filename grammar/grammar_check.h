// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// jactomat-check --grammar: Grammalecte reads texts the phrase file makes (texts in which every pair of
// neighbouring fragments stands at least once, and whole texts drawn at random) and the check tells, at
// the lines of the fragments that cause them, the grammar faults it finds; then each fragment's words
// that Grammalecte's dictionary does not know.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "report/finding_log.h"
#include "grammar/grammar_fragments.h"
#include "grammar/grammar_link.h"
#include "grammar/grammar_texts.h"
#include "grammar/grammar_trace.h"
#include "core/ini_document.h"

namespace jactomat {

inline constexpr std::uint64_t kDefaultGrammarTexts = 200;

// How much work one check takes on at most, whatever the file.
struct GrammarLimits {
  // Texts read to see every pair of neighbouring fragments: beyond this, only drawn texts are read.
  std::uint64_t pairTexts = 20'000;
  // Bytes of text handed to Grammalecte, for the texts and for the fragments' spelling each (about ten
  // minutes of its work).
  std::uint64_t bytes = 16u << 20;
};

// What the grammar check needs from outside.
struct GrammarSetup {
  GrammarProgram program;
  bool showProgress = false;            // standard error is a terminal: runs over a second tell how far they are
  std::function<double()> seconds;      // a steady clock, for the progress
  std::uint64_t seed = 0x6A6163746F6D6174;  // of the drawn texts: the same file gives the same texts
  GrammarLimits limits;

  // This program's: Debian's Python, the module installed with this program, standard error's terminal.
  static GrammarSetup forThisProgram();
};

// The texts a check reads first (the trace adds those it needs).
struct GrammarPlan {
  FragmentTexts fragments;
  std::vector<std::uint32_t> sizes;  // of each section, "erreur" counting as one
  std::vector<TextChoice> texts;
  std::size_t firstDrawn = 0;     // texts from this one on are drawn at random
  bool everyText = false;         // all the texts the file makes, each once
  bool everyPair = false;         // every pair of neighbouring fragments stands in a text
  std::uint32_t firstLine = 0;    // of the first fragment; 0 when there is none, and no text
  std::vector<std::string> notes;  // on what is left unread
};
GrammarPlan planGrammarTexts(const GrammarSections& sections, std::uint64_t drawnCount, const GrammarSetup& setup);

// The findings: advice (genre "grammaire") at the first line of the fragments that cause each fault, a
// note (genre "orthographe") at each fragment line with unknown words, notes on what was left unread.
// Lines are given as they are numbered: the log's line starts are line numbers. Throws
// GrammarUnavailable when Grammalecte stops answering.
FindingLog checkGrammar(const IniDocument& file, GrammarLink& grammalecte, std::uint64_t drawnTexts,
                        const GrammarSetup& setup, std::ostream& progress);

}  // namespace jactomat
