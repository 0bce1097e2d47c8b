// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phrase file of a folder read as the Windows profile-string function reads it: every single lookup
// reads the whole file anew, nothing is kept; and texts drawn from it as the generator draws them, with
// the lookups a literal generator makes (a key test for each fragment counted, then a value read). Slow,
// and plainly right: the reference the program's reader, which keeps the file it read until the file
// changes, is checked and measured against.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "plain_reading.h"

namespace jactomat::testing {

class RereadingPhraseFile {
 public:
  explicit RereadingPhraseFile(std::filesystem::path folder);

  bool sectionExists(std::string_view section) const { return read().sectionExists(section); }
  bool keyExists(std::string_view section, std::string_view key) const { return read().keyExists(section, key); }
  // The value's bytes, or `fallback` when the file, the section or the key is missing.
  std::string readValue(std::string_view section, std::string_view key, std::string_view fallback) const;
  // A key test for "p1", "p2", ... until one fails.
  std::uint32_t fragmentCount(std::string_view section) const;
  // A section test for "Section 1", "Section 2", ... until one fails.
  std::uint32_t sectionCount() const;

  // A text of `count` parts seeded with `seed`, as the window shows it (UTF-8): for each part, the
  // section's fragments counted by key tests, one drawn, its value read.
  std::string text(std::int32_t count, std::uint32_t seed) const;

 private:
  PlainReading read() const;

  std::filesystem::path folder_;
};

}  // namespace jactomat::testing
