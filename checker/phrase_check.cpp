// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrase_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <utility>

#include "core/case_insensitive.h"
#include "character_check.h"
#include "core/names.h"
#include "terminal_text.h"

namespace jactomat {
namespace {

constexpr std::string_view kSectionWord = "section";

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// For a name that starts with "section" but that the program never asks for ("section01",
// "Section_2", "Section 03"), the number it most likely meant.
std::optional<std::uint64_t> meantSectionNumber(std::string_view name) {
  if (!startsWithIgnoringCase(name, kSectionWord)) return std::nullopt;
  std::string_view rest = name.substr(kSectionWord.size());
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '_' || rest[0] == '-' || rest[0] == '.')) {
    rest.remove_prefix(1);
  }
  const auto number = decimalNumber(rest);
  return number && *number != 0 ? number : std::nullopt;
}

// For "p0", "p02" and the like, which the program never asks for: the number written.
std::optional<std::uint64_t> zeroPaddedFragmentNumber(std::string_view name) {
  if (name.size() < 2 || foldCase(static_cast<unsigned char>(name[0])) != 'p' || name[1] != '0') return std::nullopt;
  return decimalNumber(name.substr(1));
}

std::string numberText(std::uint64_t n) { return std::to_string(n); }

class PhraseChecker final : public PhraseReport::Walker {
 public:
  using Section = PhraseReport::Section;
  using Key = PhraseReport::Key;

  PhraseChecker(const PhraseReport& file, CheckResult& result, const CheckLimits& limits,
                PhraseReport::Walker* alsoWalking)
      : file_(file), result_(result), limits_(limits), alsoWalking_(alsoWalking) {}

  void run() {
    sectionCount_ = file_.sectionCount();
    file_.walk(*this, limits_.namesAtOnce);
    if (sectionCount_ == 0 && !file_.findSection(sectionName(1))) {
      add("aucune section 1", file_.lineStartOf(0), [] {
        return "aucune section " + inQuotes(sectionName(1)) + " : le programme ne produit que des textes vides";
      });
    }
    collectSummary();
  }

  void section(const Section& section) override {
    if (alsoWalking_) alsoWalking_->section(section);
    checkHeaderTail(section);
    if (!section.counts()) {
      add("section en double", section.start, [&] {
        return "section " + show(section.name) + " en double (déjà ligne " + std::to_string(lineOf(section.countingStart)) +
               ") : seule la première compte, celle-ci et ses clés sont ignorées";
      });
      return;
    }
    if (section.number) {
      if (*section.number <= sectionCount_) {
        finishKeys(section);
      } else if (*section.number == std::uint64_t{sectionCount_} + 1) {
        add("section sans clé", section.start, [&] {
          return "section " + show(section.name) +
                 " sans aucune clé : le programme la compte comme absente et n'utilise ni elle ni les sections suivantes";
        });
      } else {
        add("section après une lacune", section.start,
            [&] { return "section " + show(section.name) + " jamais utilisée : " + gapReason(); });
      }
      return;
    }
    if (const auto meant = meantSectionNumber(section.name); meant && *meant <= static_cast<std::uint64_t>(INT64_MAX)) {
      add("section mal nommée", section.start, [&] {
        return "section " + show(section.name) + " jamais utilisée : le programme cherche " +
               inQuotes(sectionName(static_cast<long long>(*meant))) +
               " (le mot Section, une espace, le numéro sans zéro devant)";
      });
      return;
    }
    add("section d'un autre nom", section.start, [&] {
      return "section " + show(section.name) + " jamais utilisée : le programme ne lit que les sections " +
             inQuotes(sectionName(1)) + ", " + inQuotes(sectionName(2)) + ", etc.";
    });
  }

  void usedKey(const Section& section, const Key& key) override {
    if (section.start != keysOf_) {
      keysOf_ = section.start;
      pastTheGap_.reset();
    }
    checkKey(section, key);
    if (alsoWalking_) alsoWalking_->usedKey(section, key);
  }

  void ignoredLine(const PhraseLine& line) override {
    if (alsoWalking_) alsoWalking_->ignoredLine(line);
    if (line.kind == PhraseLine::Kind::withoutKeyName) {
      add("ligne sans nom de clé", line.start, [] { return std::string("ligne ignorée : aucun nom de clé avant « = »"); });
    } else if (file_.bytes()[line.content] == '#') {
      add("ligne commentée par #", line.start,
          [] { return std::string("ligne ignorée : un commentaire commence par « ; », pas par « # »"); });
    } else {
      add("ligne ignorée", line.start, [] {
        return std::string(
            "ligne ignorée : ce n'est ni un commentaire (« ; »), ni une section (« [nom] »), ni une clé (« nom=valeur »)");
      });
    }
  }

  void keyBeforeSections(const PhraseLine& line) override {
    if (alsoWalking_) alsoWalking_->keyBeforeSections(line);
    add("clé avant toute section", line.start, [] {
      return std::string("clé placée avant toute section : elle n'appartient à aucune section et n'est jamais lue");
    });
  }

 private:
  template <typename MakeMessage>
  void add(std::string_view genre, std::size_t lineStart, MakeMessage&& makeMessage) {
    result_.findings.add(Finding::Kind::problem, genre, lineStart, std::forward<MakeMessage>(makeMessage));
  }
  std::uint32_t lineOf(std::uint32_t offset) const { return file_.lineOf(offset); }
  std::string show(std::string_view fileBytes) const { return inQuotes(file_.shown(fileBytes)); }

  // Why "Section N" for N past the last section used is never reached; the same for every such section, so
  // found once.
  const std::string& gapReason() {
    if (!gapReason_) {
      const std::string missing = sectionName(std::int64_t{sectionCount_} + 1);
      const auto empty = file_.findSection(missing);
      gapReason_ = !empty ? "il manque " + inQuotes(missing)
                          : inQuotes(missing) + " (ligne " + std::to_string(lineOf(empty->start)) +
                                ") n'a aucune clé et compte comme absente";
    }
    return *gapReason_;
  }

  // "[Section 1] p1=..." : what follows the ']' is not read.
  void checkHeaderTail(const Section& section) {
    if (section.afterBracket.empty() || section.afterBracket[0] == ';') return;  // nothing, or a comment as meant
    add("texte après ]", section.start, [&] { return "texte après « ] » ignoré : " + show(section.afterBracket); });
  }

  std::optional<std::uint64_t> numberOfKeyAt(std::uint32_t line) const {
    return fragmentNumberOf(file_.lineAt(line).name.in(file_.bytes()));
  }

  // Keys "pN" past the section's last fragment are never read: the first of each number is told as never
  // picked, the others as duplicates of it.
  FirstOccurrences& pastTheGap() {
    if (!pastTheGap_) {
      pastTheGap_.emplace([this](std::uint32_t a, std::uint32_t b) { return numberOfKeyAt(a) == numberOfKeyAt(b); },
                          [this](std::uint32_t line) { return *numberOfKeyAt(line); }, limits_.namesAtOnce);
    }
    return *pastTheGap_;
  }
  static bool isPastTheGap(const Key& key) { return !key.countingStart && key.fragmentNumber; }

  void checkKey(const Section& section, const Key& key) {
    if (key.countingStart) {
      if (*key.countingStart != key.start) {
        reportDuplicateKey(key, *key.countingStart);
      } else if (key.used.size() != key.value.size()) {
        reportCutValue(key);
      }
    } else if (key.fragmentNumber) {
      checkKeyPastTheGap(section, key);
    } else if (const auto written = zeroPaddedFragmentNumber(key.name)) {
      if (*written == 0) {
        add("clé p0", key.start, [&] { return "clé " + show(key.name) + " jamais lue : la numérotation commence à « p1 »"; });
      } else {
        add("clé avec un zéro devant", key.start, [&] {
          return "clé " + show(key.name) + " jamais lue : le programme cherche " +
                 inQuotes(fragmentKey(static_cast<long long>(std::min<std::uint64_t>(*written, INT64_MAX)))) +
                 " (sans zéro devant)";
        });
      }
    } else {
      add("clé d'un autre nom", key.start, [&] {
        return "clé " + show(key.name) + " jamais lue : le programme ne tire que les clés « p1 », « p2 », etc.";
      });
    }
  }

  void checkKeyPastTheGap(const Section& section, const Key& key) {
    const FirstOccurrences::Answer answer = pastTheGap().see(key.start, *key.fragmentNumber);
    if (answer.kind == FirstOccurrences::Answer::Kind::repeat) {
      reportDuplicateKey(key, answer.first);
    } else if (answer.kind == FirstOccurrences::Answer::Kind::first) {
      add("fragment après une lacune", key.start, [&] {
        return "fragment " + show(key.name) + " jamais tiré : il manque " +
               inQuotes(fragmentKey(std::int64_t{section.fragmentCount} + 1)) + " dans la section " + show(section.name);
      });
    }
  }

  // The section's own findings, once its keys were told; and the keys past the gap that a table too small
  // for them left for more passes.
  void finishKeys(const Section& section) {
    if (section.fragmentCount == 0) {
      add("section sans p1", section.start, [&] {
        return "section " + show(section.name) + " sans clé « p1 » : sa partie du texte sera toujours « " +
               std::string(kMissingFragment) + " »";
      });
    }
    if (keysOf_ != section.start || !pastTheGap_) return;
    while (pastTheGap_->nextPass()) {
      file_.forEachKey(section, [&](const Key& key) {
        if (isPastTheGap(key)) checkKeyPastTheGap(section, key);
      });
    }
  }

  void reportDuplicateKey(const Key& key, std::uint32_t countingStart) {
    add("clé en double", key.start, [&] {
      return "clé " + show(key.name) + " en double dans la section (déjà ligne " + std::to_string(lineOf(countingStart)) +
             ") : seule la première compte";
    });
  }

  void reportCutValue(const Key& key) {
    add("fragment coupé", key.start, [&] {
      std::string message = "fragment " + show(key.name) + " de " + numberText(key.value.size()) + " octets : seuls les " +
                            numberText(key.used.size()) + " premiers sont utilisés";
      if (key.used.size() < kMaxValueBytes) {
        message += " (la coupure à " + numberText(kMaxValueBytes) + " octets ne garde que des caractères entiers)";
      }
      return message;
    });
  }

  void collectSummary() {
    result_.fragmentCounts.reserve(sectionCount_);
    std::vector<std::uint32_t> factors;
    factors.reserve(sectionCount_);
    for (std::uint32_t number = 1; number <= sectionCount_; ++number) {
      const std::uint32_t count = file_.findSection(sectionName(number))->fragmentCount;
      result_.fragmentCounts.push_back(count);
      factors.push_back(std::max<std::uint32_t>(count, 1));
    }
    result_.textCount = BigCount::productOf(factors);
  }

  const PhraseReport& file_;
  CheckResult& result_;
  const CheckLimits& limits_;
  PhraseReport::Walker* const alsoWalking_;
  std::uint32_t sectionCount_ = 0;
  std::optional<std::string> gapReason_;
  std::uint32_t keysOf_ = UINT32_MAX;  // the used section whose keys are being told
  std::optional<FirstOccurrences> pastTheGap_;
};

}  // namespace

CheckResult::CheckResult(const PhraseReport& file, const CheckLimits& limits)
    : findings([&file](std::size_t offset) { return file.lineOf(offset); }, limits.keptPerGenre) {}

CheckResult checkPhraseFile(const PhraseReport& file, const CheckLimits& limits, PhraseReport::Walker* alsoWalking) {
  CheckResult result(file, limits);
  checkCharacters(file, result.findings);
  PhraseChecker(file, result, limits, alsoWalking).run();
  return result;
}

}  // namespace jactomat
