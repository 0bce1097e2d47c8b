// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_fragments.h"

namespace jactomat {

GrammarSections fragmentsForGrammar(const IniDocument& file) {
  GrammarSections sections(file.sectionCount());
  for (std::uint32_t number = 1; number <= sections.size(); ++number) {
    std::vector<GrammarFragment>& fragments = sections[number - 1];
    fragments.reserve(file.fragmentCount(number));
    file.forEachFragment(number, [&](const IniDocument::Fragment& fragment) {
      fragments.push_back({fragment.lineNumber, file.shown(fragment.text)});
    });
  }
  return sections;
}

}  // namespace jactomat
