// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_plan.h"

#include <algorithm>
#include <iterator>

#include "report/wording.h"

namespace jactomat {

// Estimates the mean size of a text, derives from it how many texts the byte limit can pay for,
// and picks the texts to read. A small file is read whole; otherwise texts covering the
// neighbouring pairs come first, if they fit, and random ones fill what is left. Each shortfall
// leaves a note.
GrammarPlan planGrammarTexts(const GrammarSections& sections, std::optional<std::uint64_t> textCount,
                             std::uint64_t drawnCount, std::uint64_t seed, const GrammarLimits& limits) {
  GrammarPlan plan;
  plan.sizes = partCounts(sections);
  double averageTextBytes = 0;
  for (const std::vector<GrammarFragment>& section : sections) {
    double bytes = 0;
    for (const GrammarFragment& fragment : section) {
      bytes += static_cast<double>(fragment.text.size());
      if (plan.firstLine == 0 || fragment.line < plan.firstLine) plan.firstLine = fragment.line;
    }
    // The mean fragment size of each section plus one: fragments of 10 and 20 bytes add 16. The
    // sum is therefore above zero when it divides below.
    averageTextBytes += 1 + bytes / static_cast<double>(std::max<std::size_t>(section.size(), 1));
  }
  if (plan.firstLine == 0) return plan;  // no fragment: no text to read

  // All the texts when there are no more than the drawn texts would be; otherwise every pair of
  // neighbouring fragments, then the drawn texts, within the limits.
  const auto affordable = static_cast<std::uint64_t>(static_cast<double>(limits.bytes) / averageTextBytes);
  // An unknown text count never leads to reading everything.
  plan.everyText = textCount && *textCount <= std::min(drawnCount, affordable);
  if (plan.everyText) {
    plan.texts = allTexts(plan.sizes);
    plan.everyPair = true;
    return plan;
  }
  const std::uint64_t pairs = neighbourPairTextCount(plan.sizes);
  plan.everyPair = pairs <= std::min(limits.pairTexts, affordable);
  if (plan.everyPair) {
    plan.texts = neighbourPairTexts(plan.sizes);
    // Without the pair texts this stays 0, as every text is then a drawn one.
    plan.firstDrawn = plan.texts.size();
  } else {
    plan.notes.push_back(std::string(kGrammar) + " : il faudrait " + groupedDigits(pairs) +
                         " textes pour lire chaque paire de fragments voisins, c'est trop ; seuls des textes tirés "
                         "au hasard sont lus");
  }
  // With 300 affordable and 250 pair texts, 50 remain, so 200 asked for become 50 and a note says
  // so. The inner minimum keeps the unsigned subtraction from wrapping.
  const std::uint64_t drawn = std::min(drawnCount, affordable - std::min<std::uint64_t>(affordable, plan.texts.size()));
  if (drawn < drawnCount) {
    plan.notes.push_back(std::string(kGrammar) + " : les textes de ce fichier sont longs ; " + groupedDigits(drawn) +
                         (drawn == 1 ? " texte tiré au hasard est lu" : " textes tirés au hasard sont lus") +
                         " au lieu de " + groupedDigits(drawnCount));
  }
  std::vector<TextChoice> more = drawnTexts(plan.sizes, drawn, seed);
  plan.texts.insert(plan.texts.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  return plan;
}

}  // namespace jactomat
