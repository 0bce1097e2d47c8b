// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table that advice/make_french_lexicon.py writes at build time from Grammalecte's French lexicon;
// read only through french_lexicon.h.
#include <cstddef>
#include <cstdint>

namespace jactomat::french::lexicon_table {

extern const std::uint32_t kFactSets[];
extern const std::size_t kFactSetCount;
extern const std::size_t kBlockSize;
extern const std::uint32_t kBlockStarts[];
extern const std::size_t kBlockCount;
extern const char kForms[];
extern const std::size_t kFormsSize;

}  // namespace jactomat::french::lexicon_table
