// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar_fragments.h"

#include "core/names.h"

namespace jactomat {

// Looks up sections by name, numbered from 1, and copies the fragments of each one found, as line
// and text to show, in fragment order.
GrammarSections fragmentsForGrammar(const PhraseReport& file) {
  GrammarSections sections(file.sectionCount());
  for (std::uint32_t number = 1; number <= sections.size(); ++number) {
    const std::optional<PhraseReport::Section> section = file.findSection(sectionName(number));
    // A section not found keeps its empty list, so the later ones stay in place: section 3 is
    // still at index 2.
    if (!section) continue;
    std::vector<GrammarFragment>& fragments = sections[number - 1];
    fragments.reserve(section->fragmentCount);
    for (std::uint32_t k = 1; k <= section->fragmentCount; ++k) {
      const PhraseReport::Key key = file.fragment(*section, k);
      fragments.push_back({file.lineOf(key.start), file.shown(key.used)});
    }
  }
  return sections;
}

}  // namespace jactomat
