// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phrase file read as the Windows profile-string function reads it: every single lookup reads the
// whole file anew, nothing is kept. Slow, and plainly right: the reference the program's reader, which
// keeps the file it read until the file changes, is checked against.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/fragment_source.h"
#include "core/ini_document.h"

namespace jactomat::testing {

class RereadingPhraseFile final : public FragmentSource {
 public:
  explicit RereadingPhraseFile(std::filesystem::path folder);

  // The section holds at least one key.
  bool sectionExists(std::string_view section);
  bool keyExists(std::string_view section, std::string_view key);
  std::string readValue(std::string_view section, std::string_view key, std::string_view fallback);
  // A key test for "p1", "p2", ... until one fails.
  std::uint32_t fragmentCount(std::string_view section);

  // A section test for "Section 1", "Section 2", ... until one fails.
  std::uint32_t sectionCount() override;
  // Counts the fragments, lets `choose` pick one, then reads its value.
  std::string pickFragment(std::string_view section, const Choose& choose) override;

 private:
  IniDocument read() const;

  std::filesystem::path folder_;
};

}  // namespace jactomat::testing
