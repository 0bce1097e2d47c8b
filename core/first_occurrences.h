// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of many named items, met in file order, is the first of its name, and where that first one is,
// in bounded memory. A report needs this for every section header (the first of two sections of the same
// name is the one that counts) and a file may hold tens of millions of them: the table holds at most
// `capacity` names. When more distinct names come, it keeps one group of names (by their hash) for this
// pass and leaves the others for later passes over the same items, so the answers for those come later,
// but each item is answered exactly once.
//
// Use:
//   FirstOccurrences names(sameName, hashOf);
//   do {
//     for (each item in file order) act on names.see(item, hash of its name);
//   } while (names.nextPass());
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace jactomat {

class FirstOccurrences {
 public:
  // Whether the items at a and b bear the same name.
  using SameName = std::function<bool(std::uint32_t a, std::uint32_t b)>;
  // The hash of an item's name: items of the same name have the same hash.
  using HashOf = std::function<std::uint64_t(std::uint32_t item)>;

  // 2^19 names: a table of 4 MB at most.
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 19;

  FirstOccurrences(SameName sameName, HashOf hashOf, std::size_t capacity = kDefaultCapacity);

  struct Answer {
    enum class Kind {
      none,    // nothing to say about this item in this pass (said in another)
      first,   // the first of its name
      repeat,  // another one of the name of `first`
    };
    Kind kind = Kind::none;
    std::uint32_t first = 0;  // the item that is the first of its name
  };
  // The next item of this pass (items are numbers that grow in file order, below UINT32_MAX); `hash` is
  // hashOf(item).
  Answer see(std::uint32_t item, std::uint64_t hash);

  // At the end of a pass: true when some names were left for another pass, which then sees every item
  // again, in the same order.
  bool nextPass();

 private:
  // The names whose mixed hash starts with the `bits` bits of `prefix`; items before `answerFrom` were
  // answered in an earlier pass.
  struct Group {
    std::uint64_t prefix = 0;
    unsigned bits = 0;
    std::uint32_t answerFrom = 0;
    bool holds(std::uint64_t mixed) const { return bits == 0 || (mixed >> (64 - bits)) == prefix; }
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t slotOf(std::uint64_t mixed, std::uint32_t item) const;  // its slot, or the empty one to put it in
  void insert(std::uint64_t mixed, std::uint32_t item);
  void rebuild(std::size_t slotCount);  // keeps only the items the current group holds
  void split(std::uint32_t item);

  SameName sameName_;
  HashOf hashOf_;
  std::size_t capacity_;
  Group current_;
  std::vector<Group> later_;
  std::vector<std::uint32_t> slots_;  // open addressing, at most half full
  std::size_t held_ = 0;
};

}  // namespace jactomat
