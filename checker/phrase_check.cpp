#include "phrase_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "case_insensitive.h"
#include "character_check.h"
#include "names.h"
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

class PhraseChecker {
 public:
  PhraseChecker(const PhraseReport& file, CheckResult& result) : file_(file), result_(result) {}

  void run() {
    sectionCount_ = file_.sectionCount();
    for (std::uint32_t i = 0; i < file_.headerCount(); ++i) checkSection(file_.section(i));
    checkLines();
    if (sectionCount_ == 0 && !file_.findSection(sectionName(1))) {
      add(1, "aucune section " + inQuotes(sectionName(1)) + " : le programme ne produit que des textes vides");
    }
    collectSummary();
  }

 private:
  using Section = PhraseReport::Section;
  using Key = PhraseReport::Key;

  void add(std::uint32_t line, std::string message) {
    result_.findings.push_back({line, Finding::Kind::problem, std::move(message)});
  }
  std::uint32_t lineOf(std::uint32_t offset) const { return file_.lineOf(offset); }
  std::string show(std::string_view fileBytes) const { return inQuotes(file_.shown(fileBytes)); }

  // Why "Section N" for N past the last section used is never reached.
  std::string gapReason() const {
    const std::string missing = sectionName(std::int64_t{sectionCount_} + 1);
    const auto empty = file_.findSection(missing);
    if (!empty) return "il manque " + inQuotes(missing);
    return inQuotes(missing) + " (ligne " + std::to_string(lineOf(empty->start)) +
           ") n'a aucune clé et compte comme absente";
  }

  void checkSection(const Section& section) {
    const std::uint32_t line = lineOf(section.start);
    checkHeaderTail(section);
    if (!section.counts()) {
      add(line, "section " + show(section.name) + " en double (déjà ligne " + std::to_string(lineOf(section.countingStart)) +
                    ") : seule la première compte, celle-ci et ses clés sont ignorées");
      return;
    }
    if (section.number) {
      if (*section.number <= sectionCount_) {
        checkKeys(section);
      } else if (*section.number == std::uint64_t{sectionCount_} + 1) {
        add(line, "section " + show(section.name) +
                      " sans aucune clé : le programme la compte comme absente et n'utilise ni elle ni les "
                      "sections suivantes");
      } else {
        add(line, "section " + show(section.name) + " jamais utilisée : " + gapReason());
      }
      return;
    }
    if (const auto meant = meantSectionNumber(section.name); meant && *meant <= static_cast<std::uint64_t>(INT64_MAX)) {
      add(line, "section " + show(section.name) + " jamais utilisée : le programme cherche " +
                    inQuotes(sectionName(static_cast<long long>(*meant))) +
                    " (le mot Section, une espace, le numéro sans zéro devant)");
      return;
    }
    add(line, "section " + show(section.name) + " jamais utilisée : le programme ne lit que les sections " +
                  inQuotes(sectionName(1)) + ", " + inQuotes(sectionName(2)) + ", etc.");
  }

  // "[Section 1] p1=..." : what follows the ']' is not read.
  void checkHeaderTail(const Section& section) {
    if (section.afterBracket.empty() || section.afterBracket[0] == ';') return;  // nothing, or a comment as meant
    add(lineOf(section.start), "texte après « ] » ignoré : " + show(section.afterBracket));
  }

  void checkKeys(const Section& section) {
    const std::uint32_t fragments = section.fragmentCount;
    const std::string sectionShown = show(section.name);
    if (fragments == 0) {
      add(lineOf(section.start), "section " + sectionShown + " sans clé « p1 » : sa partie du texte sera toujours « " +
                                     std::string(kMissingFragment) + " »");
    }
    const std::string missing = inQuotes(fragmentKey(std::int64_t{fragments} + 1));
    std::unordered_map<std::uint64_t, std::uint32_t> pastTheGap;  // fragment number -> line start of the first key
    for (std::uint32_t i = 0; i < section.keyCount; ++i) {
      const Key key = file_.key(section, i);
      if (key.countingStart) {
        if (*key.countingStart != key.start) {
          reportDuplicateKey(key, *key.countingStart);
        } else if (key.used.size() != key.value.size()) {
          reportCutValue(key);
        }
      } else if (key.fragmentNumber) {
        const auto [first, isFirst] = pastTheGap.try_emplace(*key.fragmentNumber, key.start);
        if (!isFirst) {
          reportDuplicateKey(key, first->second);
        } else {
          add(lineOf(key.start), "fragment " + show(key.name) + " jamais tiré : il manque " + missing +
                                     " dans la section " + sectionShown);
        }
      } else if (const auto written = zeroPaddedFragmentNumber(key.name)) {
        add(lineOf(key.start),
            "clé " + show(key.name) + " jamais lue : " +
                (*written == 0 ? "la numérotation commence à « p1 »"
                               : "le programme cherche " +
                                     inQuotes(fragmentKey(static_cast<long long>(std::min<std::uint64_t>(*written, INT64_MAX)))) +
                                     " (sans zéro devant)"));
      } else {
        add(lineOf(key.start), "clé " + show(key.name) + " jamais lue : le programme ne tire que les clés « p1 », « p2 », etc.");
      }
    }
  }

  void reportDuplicateKey(const Key& key, std::uint32_t countingStart) {
    add(lineOf(key.start), "clé " + show(key.name) + " en double dans la section (déjà ligne " +
                               std::to_string(lineOf(countingStart)) + ") : seule la première compte");
  }

  void reportCutValue(const Key& key) {
    std::string message = "fragment " + show(key.name) + " de " + numberText(key.value.size()) +
                          " octets : seuls les " + numberText(key.used.size()) + " premiers sont utilisés";
    if (key.used.size() < kMaxValueBytes) {
      message += " (la coupure à " + numberText(kMaxValueBytes) + " octets ne garde que des caractères entiers)";
    }
    add(lineOf(key.start), std::move(message));
  }

  void checkLines() {
    for (const std::uint32_t start : file_.ignoredLines()) {
      const PhraseLine line = file_.lineAt(start);
      std::string why;
      if (line.kind == PhraseLine::Kind::withoutKeyName) {
        why = "aucun nom de clé avant « = »";
      } else if (file_.bytes()[line.content] == '#') {
        why = "un commentaire commence par « ; », pas par « # »";
      } else {
        why = "ce n'est ni un commentaire (« ; »), ni une section (« [nom] »), ni une clé (« nom=valeur »)";
      }
      add(lineOf(start), "ligne ignorée : " + why);
    }
    for (const std::uint32_t start : file_.keysBeforeSections()) {
      add(lineOf(start), "clé placée avant toute section : elle n'appartient à aucune section et n'est jamais lue");
    }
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
  std::uint32_t sectionCount_ = 0;
};

}  // namespace

bool CheckResult::hasProblems() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.kind == Finding::Kind::problem; });
}

CheckResult checkPhraseFile(const PhraseReport& file) {
  CheckResult result;
  checkCharacters(file, result.findings);
  PhraseChecker(file, result).run();
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return result;
}

}  // namespace jactomat
