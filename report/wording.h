// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the checker's report writes lists and large numbers in French, in the check, the advice on joints
// and the grammar check alike.
#include <cstdint>
#include <string>
#include <vector>

namespace jactomat {

// The first items of a list of `total`: "a, b et c" when they are all of it, "a, b, c … et 12 autres"
// when they are not.
std::string listed(const std::vector<std::string>& items, std::uint64_t total);
inline std::string listed(const std::vector<std::string>& items) { return listed(items, items.size()); }

// " … et 12 autres", " … et 1 autre": what a list of the first ones leaves out.
std::string andOthers(std::uint64_t others);

// "4 999 990": digits in groups of three.
std::string groupedDigits(std::uint64_t n);

}  // namespace jactomat
