// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Line numbers of a file's bytes in little memory: the count of line ends before every 4 KiB block, so
// that a number costs one count within a block, whatever the number of lines. The blocks are counted as
// far as the numbers asked for reach, or the lines met.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace jactomat {

class LineNumbers {
 public:
  LineNumbers() = default;
  // `bytes` must outlive this object. A byte-order mark holds no line end, so it changes no number.
  explicit LineNumbers(std::string_view bytes);

  // 1-based number of the line that holds the byte at `offset` (the last line for an offset past the end).
  std::uint32_t lineOf(std::size_t offset) const;

  // Tells that the line that starts at `start` is line `number`, as a reader going through the file's
  // lines in order meets them: the blocks it enters then need no counting.
  void meetLine(std::size_t start, std::uint32_t number) const {
    if (start >= endsBeforeBlock_.size() * kBlock) countBlocksUpTo(start, number);
  }

 private:
  void countBlocksUpTo(std::size_t lineStart, std::uint32_t lineNumber) const;

  static constexpr std::size_t kBlock = 4 * 1024;
  std::string_view bytes_;
  mutable std::vector<std::uint32_t> endsBeforeBlock_;  // of the blocks counted so far
};

}  // namespace jactomat
