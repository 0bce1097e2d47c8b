// SPDX-License-Identifier: GPL-3.0-or-later
// Writes, one per line, the texts that jactomat-check --grammar hands to Grammalecte first for a phrase
// file (those the trace of a fault adds aside): the grammar benchmark gives the same texts to
// grammalecte-cli. Usage: grammar_texts_writer FILE [DRAWN_TEXTS]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "grammar/grammar_check.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: grammar_texts_writer FILE [DRAWN_TEXTS]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot open " << argv[1] << '\n';
    return 2;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::uint64_t drawn = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : jactomat::kDefaultGrammarTexts;
  const jactomat::IniDocument file = jactomat::IniDocument::parse(std::move(bytes));
  const jactomat::GrammarPlan plan =
      jactomat::planGrammarTexts(jactomat::fragmentsForGrammar(file), drawn, jactomat::GrammarSetup{});
  for (const jactomat::TextChoice& text : plan.texts) std::cout << jactomat::layOut(plan.fragments, text).text << '\n';
  return std::cout.flush() ? 0 : 1;
}
