// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Traces the grammar faults found in generated texts back to the fragments that cause them.
//
// A fault is placed by where it lies in its text: the fragments its words touch, and where in them. What
// else it needs is learnt from one text that shows it, changed one section at a time: when some checked
// texts that hold the touched fragments do not show the fault, a section takes the fragment it holds in
// one of them; otherwise, or when no such text differs there, the section is left out. The sections whose
// change makes the fault go away are those it also needs ("Les experts" then "affirme", "la" then
// "marché"). A fault that every text holding its fragments shows, and that shows in those fragments
// alone, is theirs alone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grammar/grammar_fragments.h"
#include "grammar/grammar_link.h"
#include "grammar/grammar_texts.h"

namespace jactomat {

// A text as the program makes it (a space before each fragment), and where each fragment starts in it.
// A section whose choice is kLeftOut has no part in it: such texts tell what a fault needs. A section
// without fragments gives its one part "erreur", to which nothing is traced.
inline constexpr std::uint32_t kLeftOut = UINT32_MAX;
struct LaidOutText {
  std::string text;
  std::vector<std::uint32_t> sections;  // of each part
  std::vector<std::size_t> partStarts;  // of each part
};
LaidOutText layOut(const GrammarSections& sections, const TextChoice& choice);

// One fault traced to its fragments.
struct TracedFault {
  std::string rule;                     // Grammalecte's rule
  std::vector<std::uint32_t> sections;  // the sections whose fragments cause it, 0-based, in order
  // Each set of fragments of those sections that shows it, with what the checked texts tell of it.
  struct Cause {
    std::vector<std::uint32_t> fragments;  // one per section, 0-based
    std::uint64_t shown = 0;    // checked texts holding these fragments that show the fault
    std::uint64_t holding = 0;  // checked texts holding these fragments
    std::uint64_t shownInDrawn = 0;  // texts drawn at random that show the fault with these fragments
    std::string message;        // Grammalecte's, in the first text that shows it
    std::string quote;          // the words around the fault there
    bool exact() const { return shown == holding; }
  };
  std::vector<Cause> causes;
};

// The faults of a text (an empty list for a text Grammalecte could not read).
using CheckGrammar = std::function<std::vector<GrammarFault>(const std::string& text)>;
// Told after each text checked: how many, out of how many known so far.
using GrammarProgress = std::function<void(std::uint64_t checked, std::uint64_t total)>;

// Checks the texts, then as many more as the trace needs, and gives every fault found with its causes,
// in the order they were first found. The texts from `firstDrawn` on are drawn at random.
std::vector<TracedFault> traceGrammarFaults(const GrammarSections& sections, const std::vector<TextChoice>& texts,
                                            std::size_t firstDrawn, const CheckGrammar& check,
                                            const GrammarProgress& progress = {});

}  // namespace jactomat
