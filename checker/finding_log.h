// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The findings of a check, in bounded memory whatever the file: of each genre of finding (one kind of
// thing said, such as "ligne ignorée : ..." or "caractère de contrôle"), only the first ones in line order
// are kept with their message, and the others are counted. A file of five million bad lines thus gives a
// few hundred lines of report and the exact count of the rest.
//
// Findings may come in any order: the kept ones are those of the first lines. A message is made only for
// a finding that is kept.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "finding.h"

namespace jactomat {

class FindingLog {
 public:
  static constexpr std::size_t kKeptPerGenre = 200;

  // `lineOf` gives the line number of an offset of the file.
  explicit FindingLog(std::function<std::uint32_t(std::size_t offset)> lineOf, std::size_t keptPerGenre = kKeptPerGenre);

  // A finding of `genre` (a name that stays valid as long as the log, such as a literal) about the line that
  // starts at `lineStart`; makeMessage() gives its message, and is called only when it is kept.
  template <std::invocable MakeMessage>
  void add(Finding::Kind kind, std::string_view genre, std::size_t lineStart, MakeMessage&& makeMessage) {
    Genre& g = genres_[genre];
    ++g.count;
    const auto k = static_cast<std::size_t>(kind);
    if (k >= totals_.size()) totals_.resize(k + 1);
    ++totals_[k];
    const Place place{lineStart, sequence_++};
    g.last = std::max(g.last, lineStart);
    if (g.kept.size() == keptPerGenre_) {
      if (!(place < g.kept.front().place)) {
        g.firstLeftOut = std::min(g.firstLeftOut, lineStart);
        return;
      }
      std::pop_heap(g.kept.begin(), g.kept.end());
      g.firstLeftOut = std::min(g.firstLeftOut, g.kept.back().place.lineStart);
      g.kept.pop_back();
    }
    g.kept.push_back({place, {lineOf_(lineStart), kind, std::string(makeMessage())}});
    std::push_heap(g.kept.begin(), g.kept.end());
  }
  void add(Finding::Kind kind, std::string_view genre, std::size_t lineStart, std::string message) {
    add(kind, genre, lineStart, [&message] { return std::move(message); });
  }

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
    std::size_t lineStart = 0;
    std::uint64_t sequence = 0;
    bool operator<(const Place& other) const {
      return lineStart != other.lineStart ? lineStart < other.lineStart : sequence < other.sequence;
    }
  };
  struct Kept {
    Place place;
    Finding finding;
    bool operator<(const Kept& other) const { return place < other.place; }
  };
  struct Genre {
    std::uint64_t count = 0;
    std::vector<Kept> kept;  // a heap: the last place on top
    std::size_t firstLeftOut = SIZE_MAX;
    std::size_t last = 0;
  };

  std::function<std::uint32_t(std::size_t)> lineOf_;
  std::size_t keptPerGenre_;
  std::unordered_map<std::string_view, Genre> genres_;
  std::vector<std::uint64_t> totals_;  // by kind
  std::uint64_t sequence_ = 0;
};

}  // namespace jactomat
