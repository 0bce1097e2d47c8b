// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The only names the generator ever asks the phrase file for, "Section N" and "pN" (N in decimal without
// leading zeros): made and recognised here, for the reader and for the tools that report on a file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jactomat {

inline constexpr std::string_view kPhraseFileName = "jactomat.ini";
inline constexpr std::string_view kMissingFragment = "erreur";

std::string sectionName(long long number);
std::string fragmentKey(long long number);

// N when `name` is "Section N" or "pN" as the program asks for it, letter case aside; nullopt for any
// other name. A number past what 64 bits hold reads as UINT64_MAX, a number no file ever reaches.
std::optional<std::uint64_t> sectionNumberOf(std::string_view name);
std::optional<std::uint64_t> fragmentNumberOf(std::string_view name);

// The number written by `digits` (decimal digits only, leading zeros allowed), UINT64_MAX past 64 bits;
// nullopt when `digits` is empty or holds anything else.
std::optional<std::uint64_t> decimalNumber(std::string_view digits);

}  // namespace jactomat
