// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which texts the grammar check reads: each text is a choice of one fragment in every section. Faults
// mostly sit where two fragments meet, so the texts are chosen so that every pair of neighbouring
// fragments (each fragment of a section with each of the next) stands in at least one of them; whole texts
// drawn at random add the faults that span more pieces.
#include <cstdint>
#include <vector>

namespace jactomat {

// A text as the fragment chosen in each section, 0-based: choice[i] is the fragment of section i + 1.
using TextChoice = std::vector<std::uint32_t>;

// How many texts neighbourPairTexts() gives for sections of these sizes (each at least 1): the largest
// product of two neighbours' sizes, or the size of a lone section; no fewer texts can hold every pair.
std::uint64_t neighbourPairTextCount(const std::vector<std::uint32_t>& sizes);

// That many texts, in which every pair of neighbouring fragments stands at least once, and every fragment
// as evenly often as the pairs allow.
std::vector<TextChoice> neighbourPairTexts(const std::vector<std::uint32_t>& sizes);

// `count` texts drawn at random, each fragment of a section as likely as the others; the same `seed`
// gives the same texts.
std::vector<TextChoice> drawnTexts(const std::vector<std::uint32_t>& sizes, std::uint64_t count, std::uint64_t seed);

// Every text the sections make, in order (the last section's fragment changing fastest).
std::vector<TextChoice> allTexts(const std::vector<std::uint32_t>& sizes);

}  // namespace jactomat
