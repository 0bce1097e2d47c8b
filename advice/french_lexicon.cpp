// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/french_lexicon.h"

#include <algorithm>

#include "advice/french_lexicon_table.h"

namespace jactomat::french {
namespace {

namespace table = lexicon_table;

// An entry of the table: the bytes it shares with the form before it, its other bytes, its set of facts.
struct Entry {
  std::size_t shared;
  std::string_view rest;
  WordFacts facts;
  std::size_t next;  // where the next entry starts
};

Entry entryAt(std::size_t at) {
  const auto byte = [](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(table::kForms[i])); };
  const std::size_t shared = byte(at);
  const std::size_t length = byte(at + 1);
  const std::string_view rest(table::kForms + at + 2, length);
  std::size_t next = at + 2 + length;
  std::size_t set = byte(next++);
  if (set >= 0x80) set = (set & 0x7F) << 8 | byte(next++);  // one of the rarer sets
  return {shared, rest, table::kFactSets[set], next};
}


}  // namespace

WordFacts lexiconFacts(std::string_view wanted) {
  // The last block whose first form does not come after the form looked for.
  const std::uint32_t* const blocks = table::kBlockStarts;
  const std::uint32_t* const after =
      std::upper_bound(blocks, blocks + table::kBlockCount, wanted, [](std::string_view f, std::uint32_t start) {
        return f < entryAt(start).rest;
      });
  if (after == blocks) return 0;
  const std::size_t block = static_cast<std::size_t>(after - blocks) - 1;
  const std::size_t end = block + 1 < table::kBlockCount ? table::kBlockStarts[block + 1] : table::kFormsSize;
  char current[256];  // every form of the table is shorter
  for (std::size_t at = table::kBlockStarts[block]; at < end;) {
    const Entry entry = entryAt(at);
    std::copy(entry.rest.begin(), entry.rest.end(), current + entry.shared);
    const std::string_view form(current, entry.shared + entry.rest.size());
    if (form == wanted) return entry.facts;
    if (form > wanted) return 0;
    at = entry.next;
  }
  return 0;
}

}  // namespace jactomat::french
