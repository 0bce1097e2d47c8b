// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of a phrase file: the only ones the generator ever asks for, "Section N" and "pN" (N in
// decimal without leading zeros), made and recognised here for the reader and for the tools that report
// on a file; the names that were most likely meant for them; and the sign that starts a comment.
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

// For a name that starts with "section" but that the program never asks for ("section01", "Section_2",
// "Section 03"), the number it most likely meant (never 0).
std::optional<std::uint64_t> meantSectionNumber(std::string_view name);
// For a key name the program never asks for, "p" then a zero ("p0", "p02"): the number written.
std::optional<std::uint64_t> zeroPaddedFragmentNumber(std::string_view name);

// The number written by `digits` (decimal digits only, leading zeros allowed), UINT64_MAX past 64 bits;
// nullopt when `digits` is empty or holds anything else.
std::optional<std::uint64_t> decimalNumber(std::string_view digits);

// A line whose first byte past its blanks is this one is a comment; so is what follows a section
// header's ']' when it starts with it.
inline constexpr char kCommentSign = ';';
constexpr bool isComment(std::string_view text) { return !text.empty() && text.front() == kCommentSign; }

}  // namespace jactomat
