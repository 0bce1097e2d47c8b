// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_fragments.h"

#include <algorithm>

#include "core/names.h"

namespace jactomat {

// Copies the file's fragments into one list per section, in the form the window shows, and answers
// questions about a section's parts from those lists alone.
GrammarSections fragmentsForGrammar(const IniDocument& file) {
  GrammarSections sections(file.sectionCount());
  for (std::uint32_t number = 1; number <= sections.size(); ++number) {
    // Section numbers start at 1, the lists at 0: "Section 1" is at index 0.
    std::vector<GrammarFragment>& fragments = sections[number - 1];
    fragments.reserve(file.fragmentCount(number));
    file.forEachFragment(number, [&](const IniDocument::Fragment& fragment) {
      fragments.push_back({fragment.lineNumber, file.shown(fragment.text)});
    });
  }
  return sections;
}

std::string_view partText(const GrammarSections& sections, std::uint32_t section, std::uint32_t fragment) {
  // `fragment` is not looked at for an empty section.
  return sections[section].empty() ? kMissingFragment : std::string_view(sections[section][fragment].text);
}

std::vector<std::uint32_t> partCounts(const GrammarSections& sections) {
  std::vector<std::uint32_t> counts;
  for (const std::vector<GrammarFragment>& fragments : sections) {
    // Never 0, so an empty section still offers one choice.
    counts.push_back(std::max<std::uint32_t>(static_cast<std::uint32_t>(fragments.size()), 1));
  }
  return counts;
}

}  // namespace jactomat
