// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of the advice on joints: what a joint makes wrong, read from the classes of the fragments on
// either side of it, with the sections that give nothing between them.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "advice/advice_writer.h"
#include "advice/fragment_classes.h"

namespace jactomat::advice {

// How many sections in a row that give nothing (an empty fragment, or blanks) a fault is followed through.
inline constexpr std::size_t kLongestEmptyRun = 8;
// The sections before a section that the advice looks back through: those of a run of sections that give
// nothing, and the one before it.
inline constexpr std::size_t kSectionsLookedBack = kLongestEmptyRun + 1;

// Writes the advice on the joints before `b` (from the start of the text on), on what is inside its
// fragments, and on the end of the text when `b` is the last of the file's `sectionCount` sections.
// `window` holds the sections before it, up to kSectionsLookedBack of them, and `next`, when there is one,
// the section after it.
void adviseAround(const std::deque<SectionClasses>& window, const SectionClasses& b, const SectionClasses* next,
                  std::uint32_t sectionCount, const AdviceWriter& writer);

}  // namespace jactomat::advice
