// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_generator.h"

#include <algorithm>
#include <utility>

#include "names.h"

namespace jactomat {

// Draws texts from a file version and a random sequence that startText sets together. Each
// generatePart call uses up one draw, so the order of calls decides the text. generateText starts
// afresh, while continueText carries on with the seed and version already held.
TextGenerator::TextGenerator(PhraseSource& file, Clock clock) : file_(file), clock_(std::move(clock)) {}

std::int32_t TextGenerator::countSections() {
  const std::uint32_t count = file_.current()->sectionCount();
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

void TextGenerator::startText() {
  random_.reseed(clock_());
  text_.reset();  // so that the last text's version and a new one are not held at once
  text_ = file_.current();
}

std::string TextGenerator::generatePart(std::int32_t number) {
  const std::shared_ptr<const IniDocument> file = text_ ? text_ : file_.current();
  const std::uint32_t fragments = file->fragmentCount(number);
  // The upper bound is excluded: 3 fragments give draw(3), 0 to 2, hence 1 to 3. With none, the
  // result is 1, which the next line turns away, but the seed has still advanced.
  const std::int64_t chosen = random_.rangeDraw(1, static_cast<std::int64_t>(fragments) + 1);
  if (chosen < 1 || chosen > fragments) return std::string(kMissingFragment);
  return file->shown(file->fragment(number, static_cast<std::uint32_t>(chosen)));
}

std::string TextGenerator::generateText(std::int32_t count) {
  if (count <= 0) return std::string();
  startText();
  return continueText(count);
}

std::string TextGenerator::continueText(std::int32_t count) {
  return joinParts(count, [this](std::int32_t number) { return generatePart(number); });
}

BigCount textCount(const IniDocument& file) {
  return BigCount::productOf(file.sectionCount(), [&file](std::uint64_t i) {
    // A count of 0 would bring the whole product to 0.
    return std::max(file.fragmentCount(static_cast<std::int64_t>(i) + 1), 1u);
  });
}

}  // namespace jactomat
