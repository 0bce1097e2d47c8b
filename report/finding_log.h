// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The findings of a check, in bounded memory whatever the file: of each genre of finding (one kind of
// thing said, such as "ligne ignorée : ..." or "caractère de contrôle"), only the first ones in line order
// are kept with their message, and the others are counted. A file of five million bad lines thus gives a
// few hundred lines of report and the exact count of the rest.
//
// Findings may come in any order: the kept ones are those of the first lines. A message is made only for
// a finding that is kept, and quotes the file only as a short excerpt (terminal_text.h).
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "report/finding.h"

namespace jactomat {

class FindingLog {
 public:
  static constexpr std::size_t kKeptPerGenre = 200;

  explicit FindingLog(std::size_t keptPerGenre = kKeptPerGenre);

  // A finding of `genre` (a name that stays valid as long as the log, such as a literal) about line `line`
  // (1-based); makeMessage() gives its message, and is called only when it is kept.
  template <std::invocable MakeMessage>
  void add(Finding::Kind kind, std::string_view genre, std::uint32_t line, MakeMessage&& makeMessage) {
    Genre& g = genres_[genre];
    ++g.count;
    const auto k = static_cast<std::size_t>(kind);
    if (k >= totals_.size()) totals_.resize(k + 1);
    ++totals_[k];
    const Place place{line, sequence_++};
    g.last = std::max(g.last, line);
    if (g.kept.size() == keptPerGenre_) {
      if (!(place < g.kept.front().place)) {
        g.firstLeftOut = std::min(g.firstLeftOut, line);
        return;
      }
      std::pop_heap(g.kept.begin(), g.kept.end());
      g.firstLeftOut = std::min(g.firstLeftOut, g.kept.back().place.line);
      g.kept.pop_back();
    }
    g.kept.push_back({place, {line, kind, std::string(makeMessage())}});
    std::push_heap(g.kept.begin(), g.kept.end());
  }
  void add(Finding::Kind kind, std::string_view genre, std::uint32_t line, std::string message) {
    add(kind, genre, line, [&message] { return std::move(message); });
  }

  // How many findings of each genre are kept with their message, at most.
  std::size_t keptPerGenre() const { return keptPerGenre_; }

  // Number of findings of that kind, kept or not.
  std::uint64_t count(Finding::Kind kind) const {
    const auto k = static_cast<std::size_t>(kind);
    return k < totals_.size() ? totals_[k] : 0;
  }

  // What a report prints: the kept findings in line order (in the order they came within a line); after the
  // last kept one of a genre that had more, `leftOut` tells how many more, on which lines.
  struct Entry {
    Finding finding;
    std::uint64_t leftOut = 0;
    std::uint32_t firstLeftOutLine = 0;
    std::uint32_t lastLine = 0;
  };
  std::vector<Entry> entries() const;

 private:
  struct Place {
    std::uint32_t line = 0;
    std::uint64_t sequence = 0;
    bool operator<(const Place& other) const { return line != other.line ? line < other.line : sequence < other.sequence; }
  };
  struct Kept {
    Place place;
    Finding finding;
    bool operator<(const Kept& other) const { return place < other.place; }
  };
  struct Genre {
    std::uint64_t count = 0;
    std::vector<Kept> kept;  // a heap: the last place on top
    std::uint32_t firstLeftOut = UINT32_MAX;
    std::uint32_t last = 0;
  };

  std::size_t keptPerGenre_;
  std::unordered_map<std::string_view, Genre> genres_;
  std::vector<std::uint64_t> totals_;  // by kind
  std::uint64_t sequence_ = 0;
};

}  // namespace jactomat
