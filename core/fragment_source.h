// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the text generator draws from: a phrase file as it is at each call.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace jactomat {

class FragmentSource {
 public:
  // Picks a fragment number from the section's count of fragments.
  using Choose = std::function<std::int64_t(std::uint32_t fragmentCount)>;

  // Number of consecutive sections "Section 1", "Section 2", ... present.
  virtual std::uint32_t sectionCount() = 0;

  // One part of a text: counts the consecutive fragments "p1", "p2", ... of `section`, lets `choose` pick
  // a number from that count, and gives that fragment as the window shows it (UTF-8), or "erreur" when
  // there is no such fragment.
  virtual std::string pickFragment(std::string_view section, const Choose& choose) = 0;

 protected:
  ~FragmentSource() = default;
};

}  // namespace jactomat
