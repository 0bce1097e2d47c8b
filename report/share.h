// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much of a phrase file's texts a piece of advice touches, as the advice on joints and the grammar
// check both tell it: "touche 1 texte sur 6", or a percentage for a file of too many texts to read out.
#include <cstdint>
#include <optional>
#include <string>

#include "core/big_count.h"

namespace jactomat {

// From this many texts on, a file's count of texts is too long to read, and shares are told as
// percentages.
inline constexpr std::uint64_t kTextCountTooLongToRead = 1'000'000'000'000;

// A file's count of texts as shares tell it: none from kTextCountTooLongToRead on.
std::optional<std::uint64_t> readableTextCount(const BigCount& textCount);

// "touche 1 texte sur 6": how many of a file's `textCount` texts a piece of advice touches, when it
// touches `part` out of every `whole` of them (`whole` divides `textCount`, a product of section sizes of
// which it is some). Without a count (a file of kTextCountTooLongToRead texts or more): "touche 25 % des
// textes (exactement 1 sur 4)", the fraction in its lowest terms.
std::string describeShare(std::uint64_t part, std::uint64_t whole, std::optional<std::uint64_t> textCount);

}  // namespace jactomat
