// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds random texts from a phrase file: one fragment drawn from each section, in section order,
// each preceded by one space. The generator is seeded from the clock once per text, before its first
// part; the following parts continue the same sequence. Texts come as the window shows them (UTF-8),
// each fragment read in its file's encoding.
#include <cstdint>
#include <string>

#include "clock.h"
#include "fragment_source.h"
#include "runtime_random.h"

namespace jactomat {

class TextGenerator {
 public:
  TextGenerator(FragmentSource& file, Clock clock);

  // Number of consecutive sections "Section 1", "Section 2", ... present now.
  std::int32_t countSections();
  // A whole text of `count` parts; empty for count <= 0.
  std::string generateText(std::int32_t count);
  // The same, drawn with the current sequence instead of reseeding from the clock: after one text,
  // consecutive calls give the texts that follow it in that sequence.
  std::string continueText(std::int32_t count);
  // The part of section `number`, drawn with the current sequence ("erreur" when the section has no
  // "p1").
  std::string generatePart(std::int32_t number);

  RuntimeRandom& random() { return random_; }

 private:
  FragmentSource& file_;
  Clock clock_;
  RuntimeRandom random_;
};

}  // namespace jactomat
