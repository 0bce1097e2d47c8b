// SPDX-License-Identifier: GPL-3.0-or-later
#include "names.h"

#include <charconv>
#include <limits>

#include "case_insensitive.h"
#include "character_classes.h"

namespace jactomat {
namespace {

// Builds section and fragment names from a number and reads the number back out of a name,
// strictly for names that are in use and loosely for near misses. Both strict readers go through
// numberAfter(), which refuses a leading zero, and every reader ends in decimalNumber(), so a
// number too large is capped the same way in all of them.
constexpr std::string_view kSectionPrefix = "Section ";
constexpr std::string_view kSectionWord = "Section";
constexpr std::string_view kFragmentPrefix = "p";

bool startsWithIgnoringCase(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && equalsIgnoringCase(name.substr(0, prefix.size()), prefix);
}

// N of "<prefix>N", N without leading zeros.
std::optional<std::uint64_t> numberAfter(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || !startsWithIgnoringCase(name, prefix)) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  // A name no longer than the prefix was turned away above, so there is a first digit to look at.
  // "Section 0" and "p07" both stop here.
  if (digits[0] == '0') return std::nullopt;
  return decimalNumber(digits);
}

}  // namespace

std::string sectionName(long long number) { return std::string(kSectionPrefix) + std::to_string(number); }

std::string fragmentKey(long long number) { return std::string(kFragmentPrefix) + std::to_string(number); }

std::optional<std::uint64_t> sectionNumberOf(std::string_view name) { return numberAfter(name, kSectionPrefix); }

std::optional<std::uint64_t> fragmentNumberOf(std::string_view name) { return numberAfter(name, kFragmentPrefix); }

std::optional<std::uint64_t> meantSectionNumber(std::string_view name) {
  if (!startsWithIgnoringCase(name, kSectionWord)) return std::nullopt;
  // "Section_-2" loses its separators one by one and gives 2. "Section 3" gives 3 as well, so an
  // answer here does not show that the name is a wrong one.
  std::string_view rest = name.substr(kSectionWord.size());
  while (!rest.empty() && (isBlank(rest[0]) || rest[0] == '_' || rest[0] == '-' || rest[0] == '.')) rest.remove_prefix(1);
  const auto number = decimalNumber(rest);
  return number && *number != 0 ? number : std::nullopt;
}

std::optional<std::uint64_t> zeroPaddedFragmentNumber(std::string_view name) {
  // The size test comes first so that name[1] exists. "p0" gives 0 and "p02" gives 2.
  if (name.size() < 2 || !startsWithIgnoringCase(name, kFragmentPrefix) || name[1] != '0') return std::nullopt;
  return decimalNumber(name.substr(kFragmentPrefix.size()));
}

std::optional<std::uint64_t> decimalNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // This test precedes the overflow test because from_chars runs through all the digits even when
  // the value does not fit: too many digits followed by a letter are refused, not capped.
  if (end != digits.data() + digits.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
  return value;
}

}  // namespace jactomat
