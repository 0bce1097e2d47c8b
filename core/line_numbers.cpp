// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_numbers.h"

#include <algorithm>

#include "phrase_syntax.h"

namespace jactomat {

LineNumbers::LineNumbers(std::string_view bytes) : bytes_(bytes), endsBeforeBlock_{0} {}

std::uint32_t LineNumbers::lineOf(std::size_t offset) const {
  if (bytes_.empty()) return 1;
  // A line end at the very end of the file starts no line: the last byte's line is the last line.
  offset = std::min(offset, bytes_.size() - 1);
  const std::size_t block = offset / kBlock;
  while (endsBeforeBlock_.size() <= block) {
    const std::size_t start = (endsBeforeBlock_.size() - 1) * kBlock;
    endsBeforeBlock_.push_back(
        static_cast<std::uint32_t>(endsBeforeBlock_.back() + lineEndsBetween(bytes_, start, start + kBlock)));
  }
  return static_cast<std::uint32_t>(endsBeforeBlock_[block] + lineEndsBetween(bytes_, block * kBlock, offset) + 1);
}

void LineNumbers::countBlocksUpTo(std::size_t lineStart, std::uint32_t lineNumber) const {
  // A block that starts within the line before this one holds the end of that line: of the line ends
  // before this line, all but that one are before the block. A block that starts with this line has them all.
  for (std::size_t blockStart; (blockStart = endsBeforeBlock_.size() * kBlock) <= lineStart;) {
    endsBeforeBlock_.push_back(lineNumber - (blockStart == lineStart ? 1 : 2));
  }
}

}  // namespace jactomat
