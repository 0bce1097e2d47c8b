// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_check.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/names.h"
#include "grammar/grammar_fragments.h"
#include "grammar/grammar_texts.h"
#include "grammar/grammar_trace.h"
#include "report/share.h"
#include "report/terminal_text.h"

#ifndef JACTOMAT_PYTHON
#define JACTOMAT_PYTHON "/usr/bin/python3"
#endif
#ifndef JACTOMAT_GRAMMAR_MODULE_FROM_PROGRAM
#define JACTOMAT_GRAMMAR_MODULE_FROM_PROGRAM "../share/jactomat/grammar_server.py"
#endif

namespace jactomat {
namespace {

constexpr std::string_view kGrammar = "grammaire";
constexpr std::string_view kSpelling = "orthographe";
constexpr std::size_t kShownCauses = 3;

// "1 234 567": digits in groups of three, as French writes large numbers.
std::string grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
    text += digits[i];
  }
  return text;
}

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

// Tells on standard error how far the work is, when it is a terminal and the work has taken a second.
class Progress {
 public:
  Progress(const GrammarSetup& setup, std::ostream& out) : setup_(setup), out_(out) {
    if (setup_.showProgress && setup_.seconds) started_ = setup_.seconds();
  }
  ~Progress() {
    if (shown_) out_ << "\r\x1b[K" << std::flush;
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // "Grammaire : 124 textes lus sur 281".
  void tell(std::string_view work, std::string_view things, std::uint64_t done, std::uint64_t total) {
    if (!started_) return;
    const double now = setup_.seconds();
    if (now - *started_ < 1.0 || (shown_ && now - lastShown_ < 0.1 && done != total)) return;
    out_ << "\r" << work << " : " << grouped(done) << ' ' << things << " sur " << grouped(total) << "\x1b[K"
         << std::flush;
    shown_ = true;
    lastShown_ = now;
  }

 private:
  const GrammarSetup& setup_;
  std::ostream& out_;
  std::optional<double> started_;
  bool shown_ = false;
  double lastShown_ = 0;
};

// The number of texts a file makes, when it can be read out (below kTextCountTooLongToRead).
std::optional<std::uint64_t> textCountOf(const std::vector<std::uint32_t>& sizes) {
  std::uint64_t count = 1;
  for (const std::uint32_t size : sizes) {
    if (count > (kTextCountTooLongToRead - 1) / size) return std::nullopt;
    count *= size;
  }
  return count < kTextCountTooLongToRead ? std::optional(count) : std::nullopt;
}

// The faults traced to the same fragments by the same rule, or by the same rule at the same sections
// (one line of advice for the same fault with many pairs).
struct Group {
  std::vector<std::uint32_t> sections;
  std::vector<const TracedFault::Cause*> causes;
};

class GrammarReport {
 public:
  GrammarReport(const GrammarSections& sections, const GrammarPlan& plan)
      : sections_(sections),
        everyText_(plan.everyText),
        everyPair_(plan.everyPair),
        drawn_(plan.texts.size() - plan.firstDrawn) {
    for (const std::vector<GrammarFragment>& fragments : sections_) {
      sizes_.push_back(std::max<std::uint32_t>(static_cast<std::uint32_t>(fragments.size()), 1));
    }
    textCount_ = textCountOf(sizes_);
  }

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

  static std::string listed(const std::vector<std::uint32_t>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += i + 1 == lines.size() ? " et " : ", ";
      text += std::to_string(lines[i]);
    }
    return text;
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
        where += listed(causes[i].first);
      }
      if (causes.size() > kShownCauses) {
        const std::size_t others = causes.size() - kShownCauses;
        where += " … et " + std::to_string(others) + (others == 1 ? " autre" : " autres");
      }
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
  std::vector<std::uint32_t> sizes_;  // a section without fragments counts as its one part "erreur"
  std::optional<std::uint64_t> textCount_;
};

// "« a », « b »": the unknown words of a fragment, each once.
std::optional<std::string> unknownWordsOf(GrammarLink& grammalecte, const std::string& text) {
  const std::optional<std::vector<UnknownWord>> found = grammalecte.unknownWords(text);
  if (!found || found->empty()) return std::nullopt;
  std::vector<std::string> words;
  for (const UnknownWord& word : *found) {
    std::string w = text.substr(word.start, word.end - word.start);
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
  }
  std::string message =
      std::string(kSpelling) + (words.size() == 1 ? " : mot inconnu" : " : mots inconnus") + " de Grammalecte : ";
  for (std::size_t i = 0; i < words.size(); ++i) message += (i > 0 ? ", " : "") + inQuotes(words[i]);
  return message;
}

}  // namespace

GrammarSetup GrammarSetup::forThisProgram() {
  GrammarSetup setup;
  setup.program.interpreter = JACTOMAT_PYTHON;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path installed = (folder / JACTOMAT_GRAMMAR_MODULE_FROM_PROGRAM).lexically_normal();
  const std::filesystem::path built = folder / "grammar_server.py";  // in the build tree
  setup.program.module =
      !std::filesystem::exists(installed, error) && std::filesystem::exists(built, error) ? built : installed;
  setup.showProgress = isatty(STDERR_FILENO) == 1;
  setup.seconds = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  return setup;
}

GrammarPlan planGrammarTexts(const GrammarSections& sections, std::uint64_t drawnCount, const GrammarSetup& setup) {
  GrammarPlan plan;
  double averageTextBytes = 0;
  for (const std::vector<GrammarFragment>& section : sections) {
    std::vector<std::string>& texts = plan.fragments.sections.emplace_back();
    plan.fragments.readsErreur.push_back(section.empty());
    double bytes = 0;
    for (const GrammarFragment& fragment : section) {
      texts.push_back(fragment.text);
      bytes += static_cast<double>(fragment.text.size());
      if (plan.firstLine == 0 || fragment.line < plan.firstLine) plan.firstLine = fragment.line;
    }
    if (section.empty()) texts.emplace_back(kMissingFragment);
    plan.sizes.push_back(static_cast<std::uint32_t>(texts.size()));
    averageTextBytes += 1 + bytes / static_cast<double>(std::max<std::size_t>(section.size(), 1));
  }
  if (plan.firstLine == 0) return plan;  // no fragment: no text to read

  // All the texts when there are no more than the drawn texts would be; otherwise every pair of
  // neighbouring fragments, then the drawn texts, within the limits.
  const auto affordable = static_cast<std::uint64_t>(static_cast<double>(setup.limits.bytes) / averageTextBytes);
  const std::optional<std::uint64_t> textCount = textCountOf(plan.sizes);
  plan.everyText = textCount && *textCount <= std::min(drawnCount, affordable);
  if (plan.everyText) {
    plan.texts = allTexts(plan.sizes);
    plan.everyPair = true;
    return plan;
  }
  const std::uint64_t pairs = neighbourPairTextCount(plan.sizes);
  plan.everyPair = pairs <= std::min(setup.limits.pairTexts, affordable);
  if (plan.everyPair) {
    plan.texts = neighbourPairTexts(plan.sizes);
    plan.firstDrawn = plan.texts.size();
  } else {
    plan.notes.push_back(std::string(kGrammar) + " : il faudrait " + grouped(pairs) +
                         " textes pour lire chaque paire de fragments voisins, c'est trop ; seuls des textes tirés "
                         "au hasard sont lus");
  }
  const std::uint64_t drawn = std::min(drawnCount, affordable - std::min<std::uint64_t>(affordable, plan.texts.size()));
  if (drawn < drawnCount) {
    plan.notes.push_back(std::string(kGrammar) + " : les textes de ce fichier sont longs ; " + grouped(drawn) +
                         (drawn == 1 ? " texte tiré au hasard est lu" : " textes tirés au hasard sont lus") +
                         " au lieu de " + grouped(drawnCount));
  }
  std::vector<TextChoice> more = drawnTexts(plan.sizes, drawn, setup.seed);
  plan.texts.insert(plan.texts.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  return plan;
}

FindingLog checkGrammar(const IniDocument& file, GrammarLink& grammalecte, std::uint64_t drawnCount,
                        const GrammarSetup& setup, std::ostream& progressOut) {
  FindingLog log;
  const GrammarSections sections = fragmentsForGrammar(file);
  const GrammarPlan plan = planGrammarTexts(sections, drawnCount, setup);
  if (plan.firstLine == 0) return log;
  for (const std::string& note : plan.notes) log.add(Finding::Kind::note, kGrammar, plan.firstLine, note);

  std::uint64_t unread = 0;
  {
    Progress progress(setup, progressOut);
    const std::vector<TracedFault> faults = traceGrammarFaults(
        plan.fragments, plan.texts, plan.firstDrawn,
        [&](const std::string& text) {
          std::optional<std::vector<GrammarFault>> found = grammalecte.grammarFaults(text);
          if (!found) ++unread;
          return found ? std::move(*found) : std::vector<GrammarFault>{};
        },
        [&](std::uint64_t checked, std::uint64_t total) { progress.tell("Grammaire", "textes lus", checked, total); });
    GrammarReport(sections, plan).add(faults, log);

    std::uint64_t fragmentCount = 0;
    for (const std::vector<GrammarFragment>& section : sections) fragmentCount += section.size();
    std::uint64_t fragmentsRead = 0;
    std::uint64_t bytesRead = 0;
    std::map<std::string, std::optional<std::string>> known;  // fragments of the same text are read once
    for (const std::vector<GrammarFragment>& section : sections) {
      for (const GrammarFragment& fragment : section) {
        auto [where, added] = known.try_emplace(fragment.text);
        if (added && (bytesRead += fragment.text.size()) > setup.limits.bytes) {
          log.add(Finding::Kind::note, kSpelling, fragment.line,
                  std::string(kSpelling) + " : les fragments sont trop longs pour les lire tous ; l'orthographe des " +
                      grouped(fragmentCount - fragmentsRead) + " derniers n'est pas vérifiée");
          break;
        }
        if (added) where->second = unknownWordsOf(grammalecte, fragment.text);
        if (where->second) log.add(Finding::Kind::note, kSpelling, fragment.line, *where->second);
        progress.tell("Orthographe", "fragments lus", ++fragmentsRead, fragmentCount);
      }
      if (bytesRead > setup.limits.bytes) break;
    }
  }
  if (unread != 0) {
    log.add(Finding::Kind::note, kGrammar, plan.firstLine,
            std::string(kGrammar) + " : Grammalecte n'a pas pu lire " + grouped(unread) +
                (unread == 1 ? " texte" : " textes"));
  }
  return log;
}

}  // namespace jactomat
