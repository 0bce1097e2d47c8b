// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds random texts from a phrase file: one fragment drawn from each section, in section order,
// each preceded by one space. A text is started once, with one reading of the clock and one version of
// the file, then drawn part by part: the generator is seeded from the clock before the first part, and
// the following parts continue the same sequence, all from that version of the file, whatever happens
// to it meanwhile. Texts come as the window shows them (UTF-8), each fragment read in its file's encoding.
#include <cstdint>
#include <memory>
#include <string>

#include "big_count.h"
#include "clock.h"
#include "ini_document.h"
#include "phrase_source.h"
#include "runtime_random.h"

namespace jactomat {

class TextGenerator {
 public:
  TextGenerator(PhraseSource& file, Clock clock);

  // Number of consecutive sections "Section 1", "Section 2", ... present now.
  std::int32_t countSections();

  // Starts a text: reads the clock, seeds the generator with it, and takes the file as it is now (it is
  // read only when it changed).
  void startText();
  // The part of section `number` of the text started ("erreur" when the section has no "p1"), drawn with
  // the sequence's next value. Before any text is started, from the file as it is now.
  std::string generatePart(std::int32_t number);

  // A whole text of `count` parts: started, then its parts 1 to `count`; empty for count <= 0.
  std::string generateText(std::int32_t count);
  // The parts 1 to `count` of a text that goes on from the last one, in the same sequence and from the
  // same version of the file: after one text, consecutive calls give the texts that follow it.
  std::string continueText(std::int32_t count);

  RuntimeRandom& random() { return random_; }

  // A text of `count` parts, each preceded by one space: part(1), ..., part(count).
  template <typename Part>
  static std::string joinParts(std::int32_t count, Part&& part) {
    std::string text;
    for (std::int32_t i = 1; i <= count; ++i) {
      text += ' ';
      text += part(i);
    }
    return text;
  }

 private:
  PhraseSource& file_;
  Clock clock_;
  RuntimeRandom random_;
  std::shared_ptr<const IniDocument> text_;  // the version of the file the text started is drawn from
};

// The number of different texts of a file: the product of the fragment counts of its sections "Section
// 1" to "Section N" (N = sectionCount()), a section without fragments counting as one (its part always
// reads "erreur").
BigCount textCount(const IniDocument& file);

}  // namespace jactomat
