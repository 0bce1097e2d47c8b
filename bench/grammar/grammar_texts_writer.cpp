// SPDX-License-Identifier: GPL-3.0-or-later
// Writes, one per line, the texts that jactomat-check --grammar hands to Grammalecte first for a phrase
// file (those the trace of a fault adds aside): the grammar benchmark gives the same texts to
// grammalecte-cli. Usage: grammar_texts_writer FILE [DRAWN_TEXTS]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/ini_document.h"
#include "core/text_generator.h"
#include "grammar/grammar_fragments.h"
#include "grammar/grammar_plan.h"
#include "grammar/grammar_setup.h"
#include "grammar/grammar_trace.h"
#include "report/share.h"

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
  const jactomat::GrammarSections sections = jactomat::fragmentsForGrammar(file);
  const jactomat::GrammarSetup setup;
  const jactomat::GrammarPlan plan = jactomat::planGrammarTexts(
      sections, jactomat::readableTextCount(jactomat::textCount(file)), drawn, setup.seed, setup.limits);
  for (const jactomat::TextChoice& text : plan.texts) std::cout << jactomat::layOut(sections, text).text << '\n';
  return std::cout.flush() ? 0 : 1;
}
