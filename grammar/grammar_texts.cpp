// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_texts.h"

#include <algorithm>
#include <random>

namespace jactomat {

std::uint64_t neighbourPairTextCount(const std::vector<std::uint32_t>& sizes) {
  std::uint64_t count = sizes.empty() ? 0 : sizes.front();
  for (std::size_t i = 1; i < sizes.size(); ++i) {
    count = std::max(count, std::uint64_t{sizes[i - 1]} * sizes[i]);
  }
  return count;
}

// Section 1's fragments in turn; then each section's fragments are given, text by text, so that each
// fragment of the section before meets every one of them once, which uses them all equally, and the texts
// left over take them in turn. Each fragment thus stands in at least count / size texts (rounded down),
// enough for it to meet every fragment of the next section.
std::vector<TextChoice> neighbourPairTexts(const std::vector<std::uint32_t>& sizes) {
  const std::uint64_t count = neighbourPairTextCount(sizes);
  std::vector<TextChoice> texts(count, TextChoice(sizes.size()));
  if (sizes.empty()) return texts;
  for (std::uint64_t t = 0; t < count; ++t) texts[t][0] = static_cast<std::uint32_t>(t % sizes[0]);

  for (std::size_t i = 1; i < sizes.size(); ++i) {
    const std::uint32_t size = sizes[i];
    std::vector<std::uint32_t> met(sizes[i - 1], 0);  // fragments of this section each fragment before has met
    std::vector<std::uint64_t> leftOver;
    for (std::uint64_t t = 0; t < count; ++t) {
      const std::uint32_t before = texts[t][i - 1];
      if (met[before] < size) {
        // Started at a different place for each fragment before, so that the texts vary.
        const std::uint32_t fragment = static_cast<std::uint32_t>((met[before] + before) % size);
        texts[t][i] = fragment;
        ++met[before];
      } else {
        leftOver.push_back(t);
      }
    }
    // Every fragment is now used as often as the others: taken in turn, they stay so.
    std::uint32_t next = 0;
    for (const std::uint64_t t : leftOver) {
      texts[t][i] = next;
      next = (next + 1) % size;
    }
  }
  return texts;
}

std::vector<TextChoice> drawnTexts(const std::vector<std::uint32_t>& sizes, std::uint64_t count, std::uint64_t seed) {
  std::mt19937_64 random(seed);  // its sequence is fixed by the standard, so the draw is the same everywhere
  std::vector<TextChoice> texts(count, TextChoice(sizes.size()));
  for (TextChoice& text : texts) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      text[i] = static_cast<std::uint32_t>(random() % sizes[i]);  // a bias below one in four billion
    }
  }
  return texts;
}

std::vector<TextChoice> allTexts(const std::vector<std::uint32_t>& sizes) {
  std::vector<TextChoice> texts;
  if (std::any_of(sizes.begin(), sizes.end(), [](std::uint32_t size) { return size == 0; })) return texts;
  TextChoice text(sizes.size(), 0);
  while (true) {
    texts.push_back(text);
    std::size_t i = sizes.size();
    while (i > 0 && ++text[i - 1] == sizes[i - 1]) text[--i] = 0;
    if (i == 0) return texts;
  }
}

}  // namespace jactomat
