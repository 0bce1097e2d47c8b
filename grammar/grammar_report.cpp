// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "report/share.h"
#include "report/terminal_text.h"
#include "report/wording.h"

namespace jactomat {
namespace {

constexpr std::size_t kShownCauses = 3;

// "touche environ 12 textes sur 54 (estimation)": a share known from a sample of the texts.
std::string describeEstimate(double share, std::optional<std::uint64_t> textCount) {
  if (textCount) {
    const auto touched = std::max<std::uint64_t>(
        1, std::min<std::uint64_t>(*textCount, std::llround(share * static_cast<double>(*textCount))));
    return "touche environ " + std::to_string(touched) + (touched == 1 ? " texte" : " textes") + " sur " +
           std::to_string(*textCount) + " (estimation)";
  }
  // From a million million texts on: a whole percentage, as much as an estimate can tell.
  const double percent = 100.0 * share;
  if (percent < 1) return "touche moins de 1 % des textes (estimation)";
  return "touche environ " + std::to_string(std::llround(std::min(percent, 100.0))) + " % des textes (estimation)";
}

// The faults traced to the same fragments by the same rule, or by the same rule at the same sections
// (one line of advice for the same fault with many pairs).
struct Group {
  std::vector<std::uint32_t> sections;
  std::vector<const TracedFault::Cause*> causes;
};

class GrammarReport {
 public:
  GrammarReport(const GrammarSections& sections, const GrammarPlan& plan, std::optional<std::uint64_t> textCount)
      : sections_(sections),
        everyText_(plan.everyText),
        everyPair_(plan.everyPair),
        drawn_(plan.texts.size() - plan.firstDrawn),
        sizes_(plan.sizes),
        textCount_(textCount) {}

  void add(const std::vector<TracedFault>& faults, FindingLog& log) const {
    std::map<std::tuple<std::string, std::vector<std::uint32_t>, std::vector<std::uint32_t>>, Group> groups;
    std::vector<const Group*> order;
    for (const TracedFault& fault : faults) {
      for (const TracedFault::Cause& cause : fault.causes) {
        // A fault of one fragment is told at that fragment; others by rule and sections.
        const std::vector<std::uint32_t> fragment =
            fault.sections.size() == 1 ? cause.fragments : std::vector<std::uint32_t>{};
        auto [where, added] = groups.try_emplace({fault.rule, fault.sections, fragment});
        Group& group = where->second;
        if (added) {
          group.sections = fault.sections;
          order.push_back(&group);
        }
        const bool known = std::any_of(group.causes.begin(), group.causes.end(),
                                       [&](const TracedFault::Cause* c) { return c->fragments == cause.fragments; });
        if (!known) group.causes.push_back(&cause);
      }
    }
    for (const Group* group : order) addGroup(*group, log);
  }

 private:
  std::vector<std::uint32_t> linesOf(const std::vector<std::uint32_t>& sections,
                                     const std::vector<std::uint32_t>& fragments) const {
    std::vector<std::uint32_t> lines;
    for (std::size_t i = 0; i < sections.size(); ++i) lines.push_back(sections_[sections[i]][fragments[i]].line);
    return lines;
  }

  static std::string listedLines(const std::vector<std::uint32_t>& lines) {
    std::vector<std::string> numbers;
    for (const std::uint32_t line : lines) numbers.push_back(std::to_string(line));
    return listed(numbers);
  }

  void addGroup(const Group& group, FindingLog& log) const {
    std::vector<std::pair<std::vector<std::uint32_t>, const TracedFault::Cause*>> causes;
    for (const TracedFault::Cause* cause : group.causes) {
      causes.emplace_back(linesOf(group.sections, cause->fragments), cause);
    }
    std::sort(causes.begin(), causes.end());
    const TracedFault::Cause& first = *causes.front().second;
    std::uint32_t line = UINT32_MAX;
    for (const auto& [lines, cause] : causes) line = std::min(line, *std::min_element(lines.begin(), lines.end()));

    std::string where;
    if (group.sections.size() == 1) {
      where = "dans le fragment";
    } else {
      where = "lignes ";
      for (std::size_t i = 0; i < std::min(causes.size(), kShownCauses); ++i) {
        if (i > 0) where += " ; ";
        where += listedLines(causes[i].first);
      }
      if (causes.size() > kShownCauses) where += andOthers(causes.size() - kShownCauses);
    }
    log.add(Finding::Kind::advice, kGrammar, line, [&] {
      return std::string(kGrammar) + " : " + printable(first.message) + " " + inQuotes(first.quote) + " (" + where +
             ") ; " + share(group, causes);
    });
  }

  std::string share(const Group& group,
                    const std::vector<std::pair<std::vector<std::uint32_t>, const TracedFault::Cause*>>& causes) const {
    if (everyText_) {
      // Every text was read once: the texts that show the fault are counted.
      std::uint64_t shown = 0;
      for (const auto& [lines, cause] : causes) shown += cause->shown;
      return describeShare(shown, *textCount_, textCount_);
    }
    std::uint64_t whole = 1;  // texts, out of every `whole`, that hold one set of the fragments
    double wholeAsDouble = 1;
    for (const std::uint32_t section : group.sections) {
      whole = whole > UINT64_MAX / sizes_[section] ? 0 : whole * sizes_[section];
      wholeAsDouble *= sizes_[section];
    }
    const bool neighbours =
        group.sections.size() == 1 || (group.sections.size() == 2 && group.sections[1] == group.sections[0] + 1);
    // Exact for a fragment alone, or for pairs of neighbours when every pair was read.
    const bool exact = neighbours && (group.sections.size() == 1 || everyPair_) && whole != 0 &&
                       std::all_of(causes.begin(), causes.end(), [](const auto& c) { return c.second->exact(); });
    if (exact) return describeShare(causes.size(), whole, textCount_);
    // Estimated from the sets of fragments seen with the fault, or, when they are likely not all seen,
    // from the texts drawn at random that show it.
    double seen = 0;
    std::uint64_t shownInDrawn = 0;
    for (const auto& [lines, cause] : causes) {
      seen += static_cast<double>(cause->shown) / static_cast<double>(cause->holding) / wholeAsDouble;
      shownInDrawn += cause->shownInDrawn;
    }
    const double drawn = drawn_ == 0 ? 0 : static_cast<double>(shownInDrawn) / static_cast<double>(drawn_);
    return describeEstimate(std::max(seen, drawn), textCount_);
  }

  const GrammarSections& sections_;
  const bool everyText_;
  const bool everyPair_;
  const std::uint64_t drawn_;         // texts drawn at random
  const std::vector<std::uint32_t> sizes_;  // a section without fragments counts as its one part "erreur"
  const std::optional<std::uint64_t> textCount_;
};

}  // namespace

void reportGrammarFaults(const std::vector<TracedFault>& faults, const GrammarSections& sections,
                         const GrammarPlan& plan, std::optional<std::uint64_t> textCount, FindingLog& log) {
  GrammarReport(sections, plan, textCount).add(faults, log);
}

}  // namespace jactomat
