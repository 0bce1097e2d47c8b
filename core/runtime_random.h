// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pseudo-random generator whose sequence the texts depend on: a 32-bit linear congruential
// generator (multiplier 134775813, increment 1) whose draws take the upper half of seed * range.
#include <cstdint>

namespace jactomat {

class RuntimeRandom {
 public:
  static constexpr std::uint32_t kMultiplier = 134775813;  // 0x08088405

  void reseed(std::uint32_t seed) { seed_ = seed; }
  std::uint32_t seed() const { return seed_; }

  // A number from 0 to range - 1 (0 when range is 0); advances the seed once.
  std::uint32_t draw(std::uint32_t range) {
    seed_ = seed_ * kMultiplier + 1;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * range) >> 32);
  }

  // A number between the two bounds: the lower one included, the upper one excluded unless equal.
  std::int64_t rangeDraw(std::int64_t lower, std::int64_t upper) {
    return upper >= lower ? lower + draw(static_cast<std::uint32_t>(upper - lower))
                          : upper + draw(static_cast<std::uint32_t>(lower - upper));
  }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace jactomat
