// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_trace.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace jactomat {
namespace {

// How many sections, the nearest first, are changed to learn what else a fault needs: a fault's words
// rarely reach further.
constexpr std::size_t kSectionsTried = 8;
// Words shown on either side of a fault, within the fragments that cause it; bytes of a quote at most.
constexpr std::size_t kWordsAround = 1;
constexpr std::size_t kLongestQuote = 160;

// Where a fault lies, in terms of the fragments: the same place in any text holding those fragments.
struct Site {
  std::string rule;
  std::uint32_t firstSection = 0;
  std::uint32_t lastSection = 0;
  std::vector<std::uint32_t> touched;  // the fragments of the parts its words touch
  std::ptrdiff_t start = 0;            // in the first touched fragment (-1: the space before it)
  std::ptrdiff_t end = 0;              // in the last one
  auto operator<=>(const Site&) const = default;
};

// A fault as seen in one checked text.
struct Sighting {
  std::size_t text = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  std::string message;
};

// The part of a laid-out text that holds the byte at `offset`; the space before a fragment belongs to it.
std::size_t partAt(const LaidOutText& laidOut, std::size_t offset) {
  const auto after = std::upper_bound(laidOut.partStarts.begin(), laidOut.partStarts.end(), offset + 1);
  return after == laidOut.partStarts.begin() ? 0 : static_cast<std::size_t>(after - laidOut.partStarts.begin() - 1);
}

Site siteOf(const GrammarFault& fault, const LaidOutText& laidOut, const TextChoice& choice) {
  Site site;
  site.rule = fault.rule;
  const std::size_t first = partAt(laidOut, fault.start);
  const std::size_t last = fault.end > fault.start ? partAt(laidOut, fault.end - 1) : first;
  site.firstSection = laidOut.sections[first];
  site.lastSection = laidOut.sections[last];
  for (std::size_t part = first; part <= last; ++part) site.touched.push_back(choice[laidOut.sections[part]]);
  site.start = static_cast<std::ptrdiff_t>(fault.start) - static_cast<std::ptrdiff_t>(laidOut.partStarts[first]);
  site.end = static_cast<std::ptrdiff_t>(fault.end) - static_cast<std::ptrdiff_t>(laidOut.partStarts[last]);
  return site;
}

bool holds(const TextChoice& text, const std::vector<std::uint32_t>& sections,
           const std::vector<std::uint32_t>& fragments) {
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (text[sections[i]] != fragments[i]) return false;
  }
  return true;
}

bool isBlank(char c) { return c == ' '; }

// Moves `from` back over `words` words (and the blanks before them), not before `limit`.
std::size_t wordsBefore(std::string_view text, std::size_t from, std::size_t words, std::size_t limit) {
  for (std::size_t w = 0; w < words && from > limit; ++w) {
    while (from > limit && isBlank(text[from - 1])) --from;
    while (from > limit && !isBlank(text[from - 1])) --from;
  }
  return from;
}

std::size_t wordsAfter(std::string_view text, std::size_t to, std::size_t words, std::size_t limit) {
  for (std::size_t w = 0; w < words && to < limit; ++w) {
    while (to < limit && isBlank(text[to])) ++to;
    while (to < limit && !isBlank(text[to])) ++to;
  }
  return to;
}

// Keeps a quote short: its start and its end, whole UTF-8 characters, joined by "…".
std::string shortened(std::string_view quote) {
  if (quote.size() <= kLongestQuote) return std::string(quote);
  const auto characterStart = [&](std::size_t i) {
    while (i > 0 && i < quote.size() && (static_cast<unsigned char>(quote[i]) & 0xC0) == 0x80) --i;
    return i;
  };
  const std::size_t half = kLongestQuote / 2;
  return std::string(quote.substr(0, characterStart(half))) + " … " +
         std::string(quote.substr(characterStart(quote.size() - half)));
}

// The words of the fault, with those that reach into each fragment that causes it and one more on either
// side, within those fragments; in a whole text, whose parts are its sections in order.
std::string quoteOf(const LaidOutText& laidOut, const Sighting& sighting, const std::vector<std::uint32_t>& sections,
                    const GrammarSections& fragments, const TextChoice& choice) {
  const std::string_view text = laidOut.text;
  const std::uint32_t first = sections.front();
  const std::uint32_t last = sections.back();
  const std::size_t lowest = laidOut.partStarts[first];
  const std::size_t highest = laidOut.partStarts[last] + partText(fragments, last, choice[last]).size();
  std::size_t from = std::max(std::min(sighting.start, highest), lowest);
  std::size_t to = std::min(std::max(sighting.end, from), highest);
  // The last word of a fragment before the fault, the first word of one after it.
  if (const std::size_t end = laidOut.partStarts[first] + partText(fragments, first, choice[first]).size();
      end <= from) {
    from = wordsBefore(text, end, 1, lowest);
  }
  if (laidOut.partStarts[last] >= to) to = wordsAfter(text, laidOut.partStarts[last], 1, highest);
  from = wordsBefore(text, from, kWordsAround, lowest);
  to = wordsAfter(text, to, kWordsAround, highest);
  while (from < to && isBlank(text[from])) ++from;
  while (to > from && isBlank(text[to - 1])) --to;
  return shortened(text.substr(from, to - from));
}

class Tracer {
 public:
  Tracer(const GrammarSections& fragments, const std::vector<TextChoice>& texts, std::size_t firstDrawn,
         const CheckGrammar& check, const GrammarProgress& progress)
      : fragments_(fragments), texts_(texts), firstDrawn_(firstDrawn), check_(check), progress_(progress) {}

  std::vector<TracedFault> trace() {
    total_ = texts_.size();
    for (std::size_t t = 0; t < texts_.size(); ++t) {
      const LaidOutText laidOut = layOut(fragments_, texts_[t]);
      if (laidOut.partStarts.empty()) continue;
      for (const GrammarFault& fault : checked(laidOut.text)) {
        const Site site = siteOf(fault, laidOut, texts_[t]);
        auto [where, added] = sightings_.try_emplace(site);
        if (added) order_.push_back(&where->first);
        // A fault Grammalecte reports twice in one text counts once.
        if (where->second.empty() || where->second.back().text != t) {
          where->second.push_back({t, fault.start, fault.end, fault.message});
        }
      }
    }
    std::vector<TracedFault> traced;
    for (const Site* site : order_) {
      if (std::optional<TracedFault> fault = traceOne(*site, sightings_.at(*site))) traced.push_back(std::move(*fault));
    }
    return traced;
  }

 private:
  std::vector<GrammarFault> checked(const std::string& text) {
    std::vector<GrammarFault> faults = check_(text);
    ++checked_;
    if (progress_) progress_(checked_, std::max(total_, checked_));
    return faults;
  }

  // Whether the fault at `site` shows in the text `choice`, which holds its touched fragments.
  bool shows(const Site& site, const TextChoice& choice) {
    auto [cached, added] = tried_.try_emplace(choice);
    if (added) {
      const LaidOutText laidOut = layOut(fragments_, choice);
      ++total_;
      for (const GrammarFault& fault : checked(laidOut.text)) cached->second.insert(siteOf(fault, laidOut, choice));
    }
    return cached->second.contains(site);
  }

  std::optional<TracedFault> traceOne(const Site& site, const std::vector<Sighting>& seen) {
    std::vector<std::uint32_t> touchedSections;  // checked texts are whole: the touched parts are neighbours
    for (std::uint32_t section = site.firstSection; section <= site.lastSection; ++section) {
      touchedSections.push_back(section);
    }
    std::vector<std::size_t> holding;  // the texts that hold the touched fragments
    for (std::size_t t = 0; t < texts_.size(); ++t) {
      if (holds(texts_[t], touchedSections, site.touched)) holding.push_back(t);
    }

    std::vector<std::uint32_t> sections = touchedSections;
    const std::vector<std::uint32_t> needed = alsoNeeded(site, touchedSections, seen, holding);
    sections.insert(sections.end(), needed.begin(), needed.end());
    std::sort(sections.begin(), sections.end());
    for (const std::uint32_t section : sections) {
      if (fragments_[section].empty()) return std::nullopt;  // "erreur" is reported as a problem already
    }

    TracedFault traced{site.rule, sections, {}};
    std::map<std::vector<std::uint32_t>, std::size_t> causeOf;
    for (const Sighting& sighting : seen) {
      const TextChoice& choice = texts_[sighting.text];
      std::vector<std::uint32_t> fragments(sections.size());
      for (std::size_t i = 0; i < sections.size(); ++i) fragments[i] = choice[sections[i]];
      auto [where, added] = causeOf.try_emplace(fragments, traced.causes.size());
      if (added) {
        TracedFault::Cause cause{fragments, 0, 0, 0, sighting.message, {}};
        cause.quote = quoteOf(layOut(fragments_, choice), sighting, sections, fragments_, choice);
        for (const std::size_t t : holding) cause.holding += holds(texts_[t], sections, fragments) ? 1 : 0;
        traced.causes.push_back(std::move(cause));
      }
      ++traced.causes[where->second].shown;
      if (sighting.text >= firstDrawn_) ++traced.causes[where->second].shownInDrawn;
    }
    return traced;
  }

  // The sections besides the touched ones that the fault needs, in the first text that shows it. A fault
  // that every text holding the touched fragments shows, and that they show alone, needs none. Otherwise
  // the nearest sections are changed in turn: each to the fragment it holds in the text without the fault
  // that differs least from this one, or, when there is none such, left out.
  std::vector<std::uint32_t> alsoNeeded(const Site& site, const std::vector<std::uint32_t>& touchedSections,
                                        const std::vector<Sighting>& seen, const std::vector<std::size_t>& holding) {
    const TextChoice& shown = texts_[seen.front().text];
    const auto touched = [&](std::uint32_t i) { return i >= site.firstSection && i <= site.lastSection; };
    if (holding.size() == seen.size()) {
      TextChoice alone(shown.size(), kLeftOut);
      for (const std::uint32_t section : touchedSections) alone[section] = shown[section];
      if (shows(site, alone)) return {};
    }

    std::vector<std::size_t> without;  // texts holding the touched fragments without the fault
    std::size_t s = 0;
    for (const std::size_t t : holding) {
      while (s < seen.size() && seen[s].text < t) ++s;
      if (s == seen.size() || seen[s].text != t) without.push_back(t);
    }
    const auto differences = [&](std::size_t t) {
      std::size_t count = 0;
      for (std::size_t i = 0; i < shown.size(); ++i) count += texts_[t][i] != shown[i] ? 1 : 0;
      return count;
    };
    std::map<std::uint32_t, std::pair<std::size_t, std::uint32_t>> taken;  // section -> (differences, fragment)
    for (const std::size_t t : without) {
      const std::size_t d = differences(t);
      for (std::uint32_t i = 0; i < shown.size(); ++i) {
        if (texts_[t][i] == shown[i] || touched(i)) continue;
        auto [where, added] = taken.try_emplace(i, d, texts_[t][i]);
        if (!added && d < where->second.first) where->second = {d, texts_[t][i]};
      }
    }

    const auto distance = [&](std::uint32_t i) {
      return i < site.firstSection ? site.firstSection - i : i - site.lastSection;
    };
    std::vector<std::uint32_t> tried;
    for (std::uint32_t i = 0; i < shown.size(); ++i) {
      if (!touched(i)) tried.push_back(i);
    }
    std::stable_sort(tried.begin(), tried.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return distance(a) < distance(b); });
    if (tried.size() > kSectionsTried) tried.resize(kSectionsTried);

    std::vector<std::uint32_t> needed;
    for (const std::uint32_t section : tried) {
      TextChoice changed = shown;
      const auto substitute = taken.find(section);
      changed[section] = substitute != taken.end() ? substitute->second.second : kLeftOut;
      if (!shows(site, changed)) needed.push_back(section);
    }
    std::sort(needed.begin(), needed.end());
    return needed;
  }

  const GrammarSections& fragments_;
  const std::vector<TextChoice>& texts_;
  const std::size_t firstDrawn_;
  const CheckGrammar& check_;
  const GrammarProgress& progress_;
  std::uint64_t checked_ = 0;
  std::uint64_t total_ = 0;
  std::map<Site, std::vector<Sighting>> sightings_;
  std::vector<const Site*> order_;
  std::map<TextChoice, std::set<Site>> tried_;  // texts made to trace a fault, and their faults
};

}  // namespace

LaidOutText layOut(const GrammarSections& sections, const TextChoice& choice) {
  LaidOutText laidOut;
  for (std::uint32_t i = 0; i < choice.size(); ++i) {
    if (choice[i] == kLeftOut) continue;
    laidOut.text += ' ';
    laidOut.sections.push_back(i);
    laidOut.partStarts.push_back(laidOut.text.size());
    laidOut.text += partText(sections, i, choice[i]);
  }
  return laidOut;
}

std::vector<TracedFault> traceGrammarFaults(const GrammarSections& sections, const std::vector<TextChoice>& texts,
                                            std::size_t firstDrawn, const CheckGrammar& check,
                                            const GrammarProgress& progress) {
  return Tracer(sections, texts, firstDrawn, check, progress).trace();
}

}  // namespace jactomat
