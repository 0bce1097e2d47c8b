// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A strong finish for 64-bit hashes (splitmix64's): every bit of the result depends on every bit given.
// The journal of the save stores hashes made with it, so it must never change.
#include <cstdint>

namespace jactomat {

constexpr std::uint64_t mixBits(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h;
}

}  // namespace jactomat
