// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_check.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "grammar/grammar_fragments.h"
#include "grammar/grammar_plan.h"
#include "grammar/grammar_report.h"
#include "grammar/grammar_trace.h"
#include "report/share.h"
#include "report/terminal_text.h"
#include "report/wording.h"

namespace jactomat {
namespace {

// Tells on standard error how far the work is, when it is a terminal and the work has taken a second.
class Progress {
 public:
  Progress(bool show, SystemCalls& system, std::ostream& out) : system_(system), out_(out) {
    // Without this start time tell() returns at once, so a hidden progress neither reads the clock
    // nor writes anything.
    if (show) started_ = system_.now();
  }
  ~Progress() {
    // Goes back to the start of the line and erases it. A run too short to show progress writes no
    // escape sequence at all.
    if (shown_) out_ << "\r\x1b[K" << std::flush;
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // "Grammaire : 124 textes lus sur 281".
  void tell(std::string_view work, std::string_view things, std::uint64_t done, std::uint64_t total) {
    if (!started_) return;
    const SystemCalls::Clock::time_point now = system_.now();
    // Nothing is shown in the first second, then at most one redraw every 100 ms. The last count
    // (done == total) passes the second limit, so a line already shown can still reach its full
    // total.
    if (now - *started_ < std::chrono::seconds(1) ||
        (shown_ && now - lastShown_ < std::chrono::milliseconds(100) && done != total)) {
      return;
    }
    // The erase after the text removes what a longer earlier line would leave behind.
    out_ << "\r" << work << " : " << groupedDigits(done) << ' ' << things << " sur " << groupedDigits(total) << "\x1b[K"
         << std::flush;
    shown_ = true;
    lastShown_ = now;
  }

 private:
  SystemCalls& system_;
  std::ostream& out_;
  std::optional<SystemCalls::Clock::time_point> started_;
  bool shown_ = false;
  SystemCalls::Clock::time_point lastShown_;
};

// "« a », « b »": the unknown words of a fragment, each once.
std::optional<std::string> unknownWordsOf(GrammarLink& grammalecte, const std::string& text) {
  const std::optional<std::vector<UnknownWord>> found = grammalecte.unknownWords(text);
  // A fragment that could not be read and one without unknown words both give nullopt, and so no
  // message.
  if (!found || found->empty()) return std::nullopt;
  std::vector<std::string> words;
  for (const UnknownWord& word : *found) {
    std::string w = text.substr(word.start, word.end - word.start);
    // Keeps the order of first appearance. The comparison is by bytes, so the same word with and
    // without a capital is listed twice.
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
  }
  std::string message =
      std::string(kSpelling) + (words.size() == 1 ? " : mot inconnu" : " : mots inconnus") + " de Grammalecte : ";
  for (std::size_t i = 0; i < words.size(); ++i) message += (i > 0 ? ", " : "") + inQuotes(words[i]);
  return message;
}

}  // namespace

FindingLog checkGrammar(const IniDocument& file, const BigCount& textCount, GrammarLink& grammalecte,
                        std::uint64_t drawnCount, const GrammarSetup& setup, SystemCalls& system,
                        std::ostream& progressOut) {
  FindingLog log;
  const GrammarSections sections = fragmentsForGrammar(file);
  const std::optional<std::uint64_t> readableCount = readableTextCount(textCount);
  const GrammarPlan plan = planGrammarTexts(sections, readableCount, drawnCount, setup.seed, setup.limits);
  // Line numbers start at 1, so 0 means that no section has a fragment; the log is then empty.
  if (plan.firstLine == 0) return log;
  for (const std::string& note : plan.notes) log.add(Finding::Kind::note, kGrammar, plan.firstLine, note);

  std::uint64_t unread = 0;
  {
    // The enclosing block ends the progress line before the function returns; an exception from
    // Grammalecte also erases it on its way out.
    Progress progress(setup.showProgress, system, progressOut);
    const std::vector<TracedFault> faults = traceGrammarFaults(
        sections, plan.texts, plan.firstDrawn,
        [&](const std::string& text) {
          // A text that could not be read passes for one without faults, so the trace goes on; it
          // is counted here and told once at the end. A module that stops answering throws instead
          // and ends the check.
          std::optional<std::vector<GrammarFault>> found = grammalecte.grammarFaults(text);
          if (!found) ++unread;
          return found ? std::move(*found) : std::vector<GrammarFault>{};
        },
        [&](std::uint64_t checked, std::uint64_t total) { progress.tell("Grammaire", "textes lus", checked, total); });
    reportGrammarFaults(faults, sections, plan, readableCount, log);

    std::uint64_t fragmentCount = 0;
    for (const std::vector<GrammarFragment>& section : sections) fragmentCount += section.size();
    std::uint64_t fragmentsRead = 0;
    std::uint64_t bytesRead = 0;
    std::map<std::string, std::optional<std::string>> known;  // fragments of the same text are read once
    for (const std::vector<GrammarFragment>& section : sections) {
      for (const GrammarFragment& fragment : section) {
        // `added` is true only for the first fragment with this text. Later ones reuse the stored
        // result, even an empty one, and cost neither a request nor bytes.
        auto [where, added] = known.try_emplace(fragment.text);
        // The size is added before the reading, so the fragment that passes the limit is not read:
        // with a limit of 100, texts of 60 and 50 bytes stop at the second. It is counted among
        // the unchecked ones in the note.
        if (added && (bytesRead += fragment.text.size()) > setup.limits.bytes) {
          log.add(Finding::Kind::note, kSpelling, fragment.line,
                  std::string(kSpelling) + " : les fragments sont trop longs pour les lire tous ; l'orthographe des " +
                      groupedDigits(fragmentCount - fragmentsRead) + " derniers n'est pas vérifiée");
          break;
        }
        if (added) where->second = unknownWordsOf(grammalecte, fragment.text);
        if (where->second) log.add(Finding::Kind::note, kSpelling, fragment.line, *where->second);
        progress.tell("Orthographe", "fragments lus", ++fragmentsRead, fragmentCount);
      }
      // The break above leaves only the inner loop; the sum, still over the limit, ends the outer
      // one.
      if (bytesRead > setup.limits.bytes) break;
    }
  }
  if (unread != 0) {
    log.add(Finding::Kind::note, kGrammar, plan.firstLine,
            std::string(kGrammar) + " : Grammalecte n'a pas pu lire " + groupedDigits(unread) +
                (unread == 1 ? " texte" : " textes"));
  }
  return log;
}

}  // namespace jactomat
