// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_generator.h"

#include <utility>

#include "names.h"

namespace jactomat {

TextGenerator::TextGenerator(FragmentSource& file, Clock clock) : file_(file), clock_(std::move(clock)) {}

std::int32_t TextGenerator::countSections() {
  const std::uint32_t count = file_.sectionCount();
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

std::string TextGenerator::generateText(std::int32_t count) {
  if (count <= 0) return std::string();
  random_.reseed(clock_());
  return continueText(count);
}

std::string TextGenerator::continueText(std::int32_t count) {
  std::string text;
  for (std::int32_t i = 1; i <= count; ++i) {
    text += ' ';
    text += generatePart(i);
  }
  return text;
}

std::string TextGenerator::generatePart(std::int32_t number) {
  return file_.pickFragment(sectionName(number), [this](std::uint32_t fragments) {
    return random_.rangeDraw(1, static_cast<std::int64_t>(fragments) + 1);
  });
}

}  // namespace jactomat
