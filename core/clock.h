// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the generator's seed comes from: the time of day in UTC, in milliseconds since midnight.
#include <cstdint>
#include <functional>

namespace jactomat {

using Clock = std::function<std::uint32_t()>;

// The system clock: from 0 to 86,399,999.
std::uint32_t millisecondsSinceMidnightUtc();

// The value for a time of day.
constexpr std::uint32_t timeOfDay(std::uint32_t hour, std::uint32_t minute, std::uint32_t second,
                                  std::uint32_t millisecond) {
  return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

}  // namespace jactomat
