// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A phrase file read plainly, as the Windows profile-string function answers the program's three
// lookups: each one goes through the file's lines from the first (as the reader cuts them), and keeps
// nothing. Slow, and plainly right: the reference that the program's reader is checked against.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ini_document.h"

namespace jactomat::testing {

class PlainReading {
 public:
  explicit PlainReading(std::string bytes);

  // The section holds at least one key.
  bool sectionExists(std::string_view section) const;
  bool keyExists(std::string_view section, std::string_view key) const { return value(section, key).has_value(); }
  // The part of the key's value that reaches a text, as the file's bytes.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
  // A key test for "p1", "p2", ... until one fails.
  std::uint32_t fragmentCount(std::string_view section) const;
  // A section test for "Section 1", "Section 2", ... until one fails.
  std::uint32_t sectionCount() const;

  const IniDocument& file() const { return file_; }

 private:
  // The header line of the first section of that name.
  std::optional<PhraseLine> header(std::string_view section) const;

  IniDocument file_;
};

}  // namespace jactomat::testing
