// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which texts a grammar check reads first (the trace adds those it needs): all the file's texts when they
// are few, else texts in which every pair of neighbouring fragments stands, then texts drawn at random;
// within limits of work, and with notes on what is left unread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grammar/grammar_fragments.h"
#include "grammar/grammar_texts.h"

namespace jactomat {

// The genres of the grammar check's findings, each of which starts their message.
inline constexpr std::string_view kGrammar = "grammaire";
inline constexpr std::string_view kSpelling = "orthographe";

inline constexpr std::uint64_t kDefaultGrammarTexts = 200;

// How much work one check takes on at most, whatever the file.
struct GrammarLimits {
  // Texts read to see every pair of neighbouring fragments: beyond this, only drawn texts are read.
  std::uint64_t pairTexts = 20'000;
  // Bytes of text handed to Grammalecte, for the texts and for the fragments' spelling each (about ten
  // minutes of its work).
  std::uint64_t bytes = 16u << 20;
};

struct GrammarPlan {
  std::vector<std::uint32_t> sizes;  // of each section, "erreur" counting as one
  std::vector<TextChoice> texts;
  std::size_t firstDrawn = 0;     // texts from this one on are drawn at random
  bool everyText = false;         // all the texts the file makes, each once
  bool everyPair = false;         // every pair of neighbouring fragments stands in a text
  std::uint32_t firstLine = 0;    // of the first fragment; 0 when there is none, and no text
  std::vector<std::string> notes;  // on what is left unread
};

// `textCount`: the file's count of texts, when it can be read out (see readableTextCount()); `drawnCount`
// texts drawn at random from `seed`.
GrammarPlan planGrammarTexts(const GrammarSections& sections, std::optional<std::uint64_t> textCount,
                             std::uint64_t drawnCount, std::uint64_t seed, const GrammarLimits& limits);

}  // namespace jactomat
