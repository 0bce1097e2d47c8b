// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/phrase_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "checker/character_check.h"
#include "core/names.h"
#include "core/text_generator.h"
#include "report/terminal_text.h"

namespace jactomat {
namespace {

std::string numberText(std::uint64_t n) { return std::to_string(n); }

// Turns what one walk through the file passes into problems in result_.findings, then fills in the
// summary of the same result. The file, the result and the limits are held by reference, so they
// must outlive the checker.
class PhraseChecker final : public IniDocument::Walker {
 public:
  using Section = IniDocument::Section;
  using Key = IniDocument::Key;

  PhraseChecker(const IniDocument& file, CheckResult& result, const CheckLimits& limits)
      : file_(file),
        result_(result),
        limits_(limits),
        sectionCount_(file.sectionCount()),
        characters_(file, result.findings) {}

  void run() {
    file_.walk(*this, limits_.namesAtOnce);
    // When a header for section 1 exists but sectionCount_ is 0, section() has already reported it
    // during the walk as a section without keys. The header test keeps that from being told twice.
    if (sectionCount_ == 0 && !file_.countingHeader(sectionName(1))) {
      add("aucune section 1", 1, [] {
        return "aucune section " + inQuotes(sectionName(1)) + " : le programme ne produit que des textes vides";
      });
    }
    collectSummary();
  }

  void line(const PhraseLine& line) override {
    // The character check comes first because the lines that need no finding here return early
    // below, and it must see them too.
    characters_.line(line);
    if (line.kind == PhraseLine::Kind::withoutKeyName) {
      add("ligne sans nom de clé", line.number, [] { return std::string("ligne ignorée : aucun nom de clé avant « = »"); });
    } else if (line.kind != PhraseLine::Kind::withoutEquals) {
      return;
    } else if (file_.bytes()[line.content] == '#') {
      add("ligne commentée par #", line.number,
          [] { return std::string("ligne ignorée : un commentaire commence par « ; », pas par « # »"); });
    } else {
      add("ligne ignorée", line.number, [] {
        return std::string(
            "ligne ignorée : ce n'est ni un commentaire (« ; »), ni une section (« [nom] »), ni une clé (« nom=valeur »)");
      });
    }
  }

  void keyOutsideSections(const PhraseLine& line) override {
    add("clé avant toute section", line.number, [] {
      return std::string("clé placée avant toute section : elle n'appartient à aucune section et n'est jamais lue");
    });
  }

  void section(const Section& section) override {
    // Done before the returns below, so that a duplicate or unused section is checked for text
    // after its bracket as well.
    checkHeaderTail(section);
    if (!section.counts()) {
      add("section en double", section.lineNumber, [&] {
        return "section " + show(section.name) + " en double (déjà ligne " +
               std::to_string(file_.lineNumberOf(section.countingStart)) +
               ") : seule la première compte, celle-ci et ses clés sont ignorées";
      });
      return;
    }
    // With sectionCount_ at 3, Section 2 is used and only checked for a missing p1, Section 4 has
    // a header but no key and so ended the count, and Section 6 lies past that gap. The count is
    // widened to 64 bits before 1 is added, so that it cannot wrap to 0.
    if (section.number) {
      if (*section.number <= sectionCount_) {
        if (section.fragmentCount == 0) {
          add("section sans p1", section.lineNumber, [&] {
            return "section " + show(section.name) + " sans clé « p1 » : sa partie du texte sera toujours « " +
                   std::string(kMissingFragment) + " »";
          });
        }
      } else if (*section.number == std::uint64_t{sectionCount_} + 1) {
        add("section sans clé", section.lineNumber, [&] {
          return "section " + show(section.name) +
                 " sans aucune clé : le programme la compte comme absente et n'utilise ni elle ni les sections suivantes";
        });
      } else {
        add("section après une lacune", section.lineNumber,
            [&] { return "section " + show(section.name) + " jamais utilisée : " + gapReason(); });
      }
      return;
    }
    // The number is cast to a signed type below, so one above INT64_MAX falls through to the
    // finding for other names.
    if (const auto meant = meantSectionNumber(section.name); meant && *meant <= static_cast<std::uint64_t>(INT64_MAX)) {
      add("section mal nommée", section.lineNumber, [&] {
        return "section " + show(section.name) + " jamais utilisée : le programme cherche " +
               inQuotes(sectionName(static_cast<long long>(*meant))) +
               " (le mot Section, une espace, le numéro sans zéro devant)";
      });
      return;
    }
    add("section d'un autre nom", section.lineNumber, [&] {
      return "section " + show(section.name) + " jamais utilisée : le programme ne lit que les sections " +
             inQuotes(sectionName(1)) + ", " + inQuotes(sectionName(2)) + ", etc.";
    });
  }

  void usedKey(const Section& section, const Key& key) override {
    if (key.fragmentNumber) {
      // A key gets at most one finding here, and the order decides which: a duplicate first, then
      // a fragment past the count. With p1, p2 and p4 the count is 2, so p4 is reported with p3 as
      // the missing key. Only a fragment that can be picked is tested for a cut value.
      if (*key.countingStart != key.start) {
        add("clé en double", key.lineNumber, [&] {
          return "clé " + show(key.name) + " en double dans la section (déjà ligne " +
                 std::to_string(file_.lineNumberOf(*key.countingStart)) + ") : seule la première compte";
        });
      } else if (*key.fragmentNumber > section.fragmentCount) {
        add("fragment après une lacune", key.lineNumber, [&] {
          return "fragment " + show(key.name) + " jamais tiré : il manque " +
                 inQuotes(fragmentKey(std::int64_t{section.fragmentCount} + 1)) + " dans la section " + show(section.name);
        });
      } else if (key.used.size() != key.value.size()) {
        reportCutValue(key);
      }
    } else if (const auto written = zeroPaddedFragmentNumber(key.name)) {
      if (*written == 0) {
        add("clé p0", key.lineNumber,
            [&] { return "clé " + show(key.name) + " jamais lue : la numérotation commence à « p1 »"; });
      } else {
        // The number is capped before the cast, so that one above INT64_MAX does not turn negative
        // in the message.
        add("clé avec un zéro devant", key.lineNumber, [&] {
          return "clé " + show(key.name) + " jamais lue : le programme cherche " +
                 inQuotes(fragmentKey(static_cast<long long>(std::min<std::uint64_t>(*written, INT64_MAX)))) +
                 " (sans zéro devant)";
        });
      }
    } else {
      add("clé d'un autre nom", key.lineNumber, [&] {
        return "clé " + show(key.name) + " jamais lue : le programme ne tire que les clés « p1 », « p2 », etc.";
      });
    }
  }

 private:
  // Takes a function that makes the message, not the message itself, which lets the log leave it
  // unbuilt. Many of the lambdas capture by reference, so they must be called before add returns
  // and not be kept.
  template <typename MakeMessage>
  void add(std::string_view genre, std::uint32_t line, MakeMessage&& makeMessage) {
    result_.findings.add(Finding::Kind::problem, genre, line, std::forward<MakeMessage>(makeMessage));
  }
  std::string show(std::string_view fileBytes) const { return quotedExcerpt(fileBytes, file_.encoding()); }

  // Why "Section N" for N past the last section used is never reached; the same for every such section, so
  // found once.
  const std::string& gapReason() {
    // With sectionCount_ at 3, the reason is that Section 4 is missing or, when its header exists,
    // that it has no key and counts as absent. The text can be kept because sectionCount_ never
    // changes.
    if (!gapReason_) {
      const std::string missing = sectionName(std::int64_t{sectionCount_} + 1);
      const auto empty = file_.countingHeader(missing);
      gapReason_ = !empty ? "il manque " + inQuotes(missing)
                          : inQuotes(missing) + " (ligne " + std::to_string(empty->number) +
                                ") n'a aucune clé et compte comme absente";
    }
    return *gapReason_;
  }

  // "[Section 1] p1=..." : what follows the ']' is not read.
  void checkHeaderTail(const Section& section) {
    if (section.afterBracket.empty() || isComment(section.afterBracket)) return;  // nothing, or a comment as meant
    add("texte après ]", section.lineNumber, [&] { return "texte après « ] » ignoré : " + show(section.afterBracket); });
  }

  void reportCutValue(const Key& key) {
    add("fragment coupé", key.lineNumber, [&] {
      std::string message = "fragment " + show(key.name) + " de " + numberText(key.value.size()) + " octets : seuls les " +
                            numberText(key.used.size()) + " premiers sont utilisés";
      // When the limit falls inside a character of several bytes, that character is dropped whole:
      // if two bytes straddle the limit, one byte less than kMaxValueBytes is used. The message
      // then explains the smaller size.
      if (key.used.size() < kMaxValueBytes) {
        message += " (la coupure à " + numberText(kMaxValueBytes) + " octets ne garde que des caractères entiers)";
      }
      return message;
    });
  }

  void collectSummary() {
    result_.sectionCount = sectionCount_;
    // With keptPerGenre at 100 and 250 sections, Sections 1 to 100 have their fragment counts
    // listed and the other 150 are only added up, which bounds the list however many sections
    // there are.
    const auto named = static_cast<std::uint32_t>(std::min<std::size_t>(sectionCount_, limits_.keptPerGenre));
    for (std::uint32_t number = 1; number <= named; ++number) result_.fragmentCounts.push_back(file_.fragmentCount(number));
    for (std::uint32_t number = named + 1; number <= sectionCount_; ++number) {
      const std::uint32_t count = file_.fragmentCount(number);
      ++result_.otherSections;
      result_.otherFragments += count;
      if (count == 0) ++result_.otherSectionsWithoutFragments;
    }
    result_.textCount = textCount(file_);
    result_.encoding = file_.encoding();
    result_.ascii = isAscii(file_.body());
  }

  const IniDocument& file_;
  CheckResult& result_;
  const CheckLimits& limits_;
  // Read before the walk begins, because section() needs the final count to judge each header as
  // it passes.
  const std::uint32_t sectionCount_;
  CharacterCheck characters_;
  std::optional<std::string> gapReason_;
};

}  // namespace

CheckResult::CheckResult(const CheckLimits& limits) : findings(limits.keptPerGenre) {}

CheckResult checkPhraseFile(const IniDocument& file, const CheckLimits& limits) {
  CheckResult result(limits);
  PhraseChecker(file, result, limits).run();
  return result;
}

}  // namespace jactomat
