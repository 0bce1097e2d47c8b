// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/finding_log.h"

namespace jactomat {

// At least 1, since add() reads the front of a genre's heap once it holds this many, and an empty
// one has no front.
FindingLog::FindingLog(std::size_t keptPerGenre) : keptPerGenre_(std::max<std::size_t>(keptPerGenre, 1)) {}

std::vector<FindingLog::Entry> FindingLog::entries() const {
  struct Placed {
    Place place;
    const Kept* kept;
    const Genre* genre;
  };
  std::vector<Placed> all;
  for (const auto& [name, genre] : genres_) {
    for (const Kept& kept : genre.kept) all.push_back({kept.place, &kept, &genre});
  }
  // No two places are equal, as each finding has its own sequence number, so the map's unspecified
  // order never shows.
  std::sort(all.begin(), all.end(), [](const Placed& a, const Placed& b) { return a.place < b.place; });

  std::vector<Entry> entries;
  entries.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Genre& genre = *all[i].genre;
    Entry entry{all[i].kept->finding};
    // The heap's front is the genre's last kept place. With 200 kept of 250, that entry alone
    // carries leftOut = 50.
    const bool lastKept = genre.count > genre.kept.size() && all[i].kept == &genre.kept.front();
    if (lastKept) {
      entry.leftOut = genre.count - genre.kept.size();
      entry.firstLeftOutLine = genre.firstLeftOut;
      entry.lastLine = genre.last;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace jactomat
