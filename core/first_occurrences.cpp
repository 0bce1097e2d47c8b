// SPDX-License-Identifier: GPL-3.0-or-later
#include "first_occurrences.h"

#include <algorithm>
#include <utility>

namespace jactomat {
namespace {

// splitmix64's finish: every bit of the result depends on every bit of the name's hash, so that both the
// slots and the groups of names (the top bits) spread evenly.
constexpr std::uint64_t mixBits(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h;
}

}  // namespace

FirstOccurrences::FirstOccurrences(SameName sameName, HashOf hashOf, std::size_t capacity)
    : sameName_(std::move(sameName)), hashOf_(std::move(hashOf)), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::size_t FirstOccurrences::slotOf(std::uint64_t mixed, std::uint32_t item) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = mixed & mask;
  while (slots_[slot] != kEmpty && !sameName_(slots_[slot], item)) slot = (slot + 1) & mask;
  return slot;
}

void FirstOccurrences::insert(std::uint64_t mixed, std::uint32_t item) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = mixed & mask;
  while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
  slots_[slot] = item;
  ++held_;
}

void FirstOccurrences::rebuild(std::size_t slotCount) {
  std::vector<std::uint32_t> kept;
  kept.reserve(held_);
  for (const std::uint32_t item : slots_) {
    if (item != kEmpty) kept.push_back(item);
  }
  slots_.assign(slotCount, kEmpty);
  held_ = 0;
  for (const std::uint32_t item : kept) {
    const std::uint64_t mixed = mixBits(hashOf_(item));
    if (current_.holds(mixed)) insert(mixed, item);
  }
}

// The table is full: the current group keeps the half of its names whose next hash bit is 0, and the
// other half waits for a pass of its own, which answers from `item` on (this pass answered the items
// before it).
void FirstOccurrences::split(std::uint32_t item) {
  const Group next{(current_.prefix << 1) | 1, current_.bits + 1, std::max(current_.answerFrom, item)};
  current_ = Group{current_.prefix << 1, current_.bits + 1, current_.answerFrom};
  later_.push_back(next);
  rebuild(slots_.size());
}

FirstOccurrences::Answer FirstOccurrences::see(std::uint32_t item, std::uint64_t hash) {
  // Mixed, so that the groups, taken from the high bits, and the slots, from the low bits, are independent
  // whatever hash the caller gives.
  const std::uint64_t mixed = mixBits(hash);
  if (!current_.holds(mixed)) return {};
  if (slots_.empty()) slots_.assign(16, kEmpty);
  const std::size_t slot = slotOf(mixed, item);
  if (slots_[slot] != kEmpty) {
    if (item < current_.answerFrom) return {};
    return {Answer::Kind::repeat, slots_[slot]};
  }
  // A name not met yet in this group.
  while (held_ >= capacity_ && current_.bits < 64) {
    split(item);
    if (!current_.holds(mixed)) return {};
  }
  if ((held_ + 1) * 2 > slots_.size()) rebuild(slots_.size() * 2);
  insert(mixed, item);
  if (item < current_.answerFrom) return {};
  return {Answer::Kind::first, item};
}

bool FirstOccurrences::nextPass() {
  if (later_.empty()) return false;
  current_ = later_.back();
  later_.pop_back();
  std::fill(slots_.begin(), slots_.end(), kEmpty);
  held_ = 0;
  return true;
}

}  // namespace jactomat
