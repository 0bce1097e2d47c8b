// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fragments the grammar check reads: those of the sections the program uses, as the window shows
// them, with their lines. Read from the file in one place, here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini_document.h"

namespace jactomat {

struct GrammarFragment {
  std::uint32_t line = 0;  // 1-based line of its key
  std::string text;        // as the window shows it, UTF-8
};

// Of "Section 1" to "Section N" (N = the sections the program counts), the fragments "p1" ... "pK" each
// gives a text; an empty list for a section without "p1", whose part reads "erreur".
using GrammarSections = std::vector<std::vector<GrammarFragment>>;

GrammarSections fragmentsForGrammar(const IniDocument& file);

// The text of part `fragment` (0-based) of section `section` (0-based): the fragment's, or "erreur" for a
// section without fragments.
std::string_view partText(const GrammarSections& sections, std::uint32_t section, std::uint32_t fragment);

// The number of parts of each section: its fragments, or the one part "erreur".
std::vector<std::uint32_t> partCounts(const GrammarSections& sections);

}  // namespace jactomat
