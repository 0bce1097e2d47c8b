#include "phrase_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "case_insensitive.h"
#include "character_check.h"
#include "names.h"

namespace jactomat {
namespace {

constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
constexpr std::string_view kSectionWord = "section";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of a run of digits, kHuge when it does not fit.
std::uint64_t numberOf(std::string_view digits) {
  std::uint64_t n = 0;
  for (const char c : digits) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (n > (kHuge - d) / 10) return kHuge;
    n = n * 10 + d;
  }
  return n;
}

bool allDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isDigit); }

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// N for a name the program asks for, "Section N" (any letter case, N without leading zeros); 0 otherwise.
std::uint64_t sectionNumberOf(std::string_view name) {
  if (!startsWithIgnoringCase(name, kSectionWord) || name.size() < kSectionWord.size() + 2 ||
      name[kSectionWord.size()] != ' ') {
    return 0;
  }
  const std::string_view digits = name.substr(kSectionWord.size() + 1);
  return allDigits(digits) && digits[0] != '0' ? numberOf(digits) : 0;
}

// For a name that starts with "section" but that the program never asks for ("section01",
// "Section_2", "Section 03"), the number it most likely meant; 0 when there is none.
std::uint64_t meantSectionNumber(std::string_view name) {
  if (!startsWithIgnoringCase(name, kSectionWord)) return 0;
  std::string_view rest = name.substr(kSectionWord.size());
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '_' || rest[0] == '-' || rest[0] == '.')) {
    rest.remove_prefix(1);
  }
  return allDigits(rest) ? numberOf(rest) : 0;
}

// N for a key the program asks for, "pN" (either case, N without leading zeros); 0 otherwise.
std::uint64_t fragmentNumberOf(std::string_view name) {
  if (name.size() < 2 || foldCase(static_cast<unsigned char>(name[0])) != 'p' || name[1] == '0') return 0;
  const std::string_view digits = name.substr(1);
  return allDigits(digits) ? numberOf(digits) : 0;
}

bool isZeroPaddedFragmentName(std::string_view name) {
  return name.size() >= 2 && foldCase(static_cast<unsigned char>(name[0])) == 'p' && name[1] == '0' &&
         allDigits(name.substr(1));
}

class PhraseChecker {
 public:
  PhraseChecker(const IniDocument& document, const LineIndex& lines, CheckResult& result)
      : doc_(document), result_(result), lines_(lines) {}

  void run() {
    sectionCount_ = doc_.consecutiveSectionCount();
    for (std::uint32_t i = 0; i < doc_.sections().size(); ++i) checkSection(i);
    checkLines();
    if (sectionCount_ == 0 && doc_.findSection(sectionName(1)) == IniDocument::kNone) {
      add(1, "aucune section " + inQuotes(sectionName(1)) + " : le programme ne produit que des textes vides");
    }
    collectSummary();
  }

 private:
  using Section = IniDocument::Section;
  using Key = IniDocument::Key;

  void add(std::uint32_t line, std::string message) {
    result_.findings.push_back({line, Finding::Kind::problem, std::move(message)});
  }
  std::uint32_t lineOf(std::uint32_t offset) const { return lines_.lineOf(offset); }
  std::string show(IniDocument::Range range) const { return inQuotes(fileTextToUtf8(doc_.text(range), result_.encoding)); }

  // Why "Section N" for N past the last section used is never reached.
  std::string gapReason() const {
    const std::string missing = sectionName(sectionCount_ + 1);
    const std::uint32_t index = doc_.findSection(missing);
    if (index == IniDocument::kNone) return "il manque " + inQuotes(missing);
    return inQuotes(missing) + " (ligne " + std::to_string(lineOf(doc_.sections()[index].lineStart)) +
           ") n'a aucune clé et compte comme absente";
  }

  void checkSection(std::uint32_t index) {
    const Section& section = doc_.sections()[index];
    const std::uint32_t line = lineOf(section.lineStart);
    checkHeaderTail(section);
    if (section.countsAs != index) {
      add(line, "section " + show(section.name) + " en double (déjà ligne " +
                    std::to_string(lineOf(doc_.sections()[section.countsAs].lineStart)) +
                    ") : seule la première compte, celle-ci et ses clés sont ignorées");
      return;
    }
    const std::string_view name = doc_.text(section.name);
    if (const std::uint64_t number = sectionNumberOf(name); number != 0) {
      if (number <= sectionCount_) {
        checkKeys(section);
      } else if (number == std::uint64_t{sectionCount_} + 1) {
        add(line, "section " + show(section.name) +
                      " sans aucune clé : le programme la compte comme absente et n'utilise ni elle ni les "
                      "sections suivantes");
      } else {
        add(line, "section " + show(section.name) + " jamais utilisée : " + gapReason());
      }
      return;
    }
    const std::uint64_t meant = meantSectionNumber(name);
    if (meant != 0 && meant <= static_cast<std::uint64_t>(INT64_MAX)) {
      const std::string wanted = sectionName(static_cast<long long>(meant));
      add(line, "section " + show(section.name) + " jamais utilisée : le programme cherche " + inQuotes(wanted) +
                    " (le mot Section, une espace, le numéro sans zéro devant)");
      return;
    }
    add(line, "section " + show(section.name) + " jamais utilisée : le programme ne lit que les sections " +
                  inQuotes(sectionName(1)) + ", " + inQuotes(sectionName(2)) + ", etc.");
  }

  // "[Section 1] p1=..." : what follows the ']' is not read.
  void checkHeaderTail(const Section& section) {
    const std::string_view bytes = doc_.bytes();
    const std::size_t nameEnd = section.name.offset + section.name.length;
    std::size_t lineEnd = bytes.find_first_of("\r\n", nameEnd);
    if (lineEnd == std::string_view::npos) lineEnd = bytes.size();
    const std::size_t close = bytes.substr(0, lineEnd).find(']', nameEnd);
    if (close == std::string_view::npos) return;
    std::string_view tail = bytes.substr(close + 1, lineEnd - close - 1);
    const std::size_t first = tail.find_first_not_of(" \t");
    if (first == std::string_view::npos || tail[first] == ';') return;  // nothing, or a comment as meant
    tail = tail.substr(first, tail.find_last_not_of(" \t") - first + 1);
    add(lineOf(section.lineStart), "texte après « ] » ignoré : " + inQuotes(fileTextToUtf8(tail, result_.encoding)));
  }

  void checkKeys(const Section& section) {
    const std::uint32_t sectionIndex = static_cast<std::uint32_t>(&section - doc_.sections().data());
    const std::uint32_t fragments = section.fragmentCount;
    const std::string sectionShown = inQuotes(fileTextToUtf8(doc_.text(section.name), result_.encoding));
    if (fragments == 0) {
      add(lineOf(section.lineStart), "section " + sectionShown + " sans clé « p1 » : sa partie du texte sera toujours « " +
                                         std::string(kMissingFragment) + " »");
    }
    const std::string missing = inQuotes(fragmentKey(std::int64_t{fragments} + 1));
    std::unordered_map<std::uint64_t, std::uint32_t> pastTheGap;  // fragment number -> first key
    for (std::uint32_t k = section.firstKey; k < section.firstKey + section.keyCount; ++k) {
      const Key& key = doc_.keys()[k];
      const std::string_view name = doc_.text(key.name);
      const std::uint64_t number = fragmentNumberOf(name);
      if (number != 0 && number <= fragments) {
        const std::uint32_t counting = doc_.findKey(sectionIndex, name);
        if (counting != k) {
          reportDuplicateKey(key, counting);
        } else if (key.value.length > IniDocument::kMaxValueBytes) {
          reportCutValue(key);
        }
      } else if (number != 0) {
        const auto [first, isFirst] = pastTheGap.try_emplace(number, k);
        if (!isFirst) {
          reportDuplicateKey(key, first->second);
        } else {
          add(lineOf(key.lineStart), "fragment " + show(key.name) + " jamais tiré : il manque " + missing +
                                         " dans la section " + sectionShown);
        }
      } else if (isZeroPaddedFragmentName(name)) {
        const std::uint64_t meant = numberOf(name.substr(1));
        add(lineOf(key.lineStart),
            "clé " + show(key.name) + " jamais lue : " +
                (meant == 0 ? "la numérotation commence à « p1 »"
                            : "le programme cherche " + inQuotes(fragmentKey(static_cast<long long>(
                                                            std::min<std::uint64_t>(meant, INT64_MAX)))) +
                                  " (sans zéro devant)"));
      } else {
        add(lineOf(key.lineStart), "clé " + show(key.name) + " jamais lue : le programme ne tire que les clés « p1 », « p2 », etc.");
      }
    }
  }

  void reportDuplicateKey(const Key& key, std::uint32_t counting) {
    add(lineOf(key.lineStart), "clé " + show(key.name) + " en double dans la section (déjà ligne " +
                                   std::to_string(lineOf(doc_.keys()[counting].lineStart)) +
                                   ") : seule la première compte");
  }

  void reportCutValue(const Key& key) {
    std::string message = "fragment " + show(key.name) + " de " + std::to_string(key.value.length) +
                          " octets : seuls les " + std::to_string(IniDocument::kMaxValueBytes) +
                          " premiers sont utilisés";
    const auto next = static_cast<unsigned char>(doc_.bytes()[key.value.offset + IniDocument::kMaxValueBytes]);
    if (result_.encoding == FileEncoding::utf8 && next >= 0x80 && next <= 0xBF) {
      message += ", ce qui coupe un caractère en deux";
    }
    add(lineOf(key.lineStart), std::move(message));
  }

  void checkLines() {
    const std::string_view bytes = doc_.bytes();
    for (const std::uint32_t start : doc_.unrecognisedLines()) {
      const std::size_t first = bytes.find_first_not_of(" \t", start);
      const char c = first < bytes.size() ? bytes[first] : '\0';
      std::string why;
      if (c == '=') {
        why = "aucun nom de clé avant « = »";
      } else if (c == '#') {
        why = "un commentaire commence par « ; », pas par « # »";
      } else {
        why = "ce n'est ni un commentaire (« ; »), ni une section (« [nom] »), ni une clé (« nom=valeur »)";
      }
      add(lineOf(start), "ligne ignorée : " + why);
    }
    for (const std::uint32_t start : doc_.keysOutsideSections()) {
      add(lineOf(start), "clé placée avant toute section : elle n'appartient à aucune section et n'est jamais lue");
    }
  }

  void collectSummary() {
    result_.fragmentCounts.reserve(sectionCount_);
    std::vector<std::uint32_t> factors;
    factors.reserve(sectionCount_);
    for (std::uint32_t number = 1; number <= sectionCount_; ++number) {
      const std::uint32_t count = doc_.sections()[doc_.findSection(sectionName(number))].fragmentCount;
      result_.fragmentCounts.push_back(count);
      factors.push_back(std::max<std::uint32_t>(count, 1));
    }
    result_.textCount = BigCount::productOf(factors);
  }

  const IniDocument& doc_;
  CheckResult& result_;
  const LineIndex& lines_;
  std::uint32_t sectionCount_ = 0;
};

}  // namespace

bool CheckResult::hasProblems() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.kind == Finding::Kind::problem; });
}

CheckResult checkPhraseFile(const IniDocument& document) {
  CheckResult result;
  const std::string_view bytes = document.bytes();
  result.encoding = guessEncoding(bytes.substr(document.hasByteOrderMark() ? 3 : 0));
  const LineIndex lines(bytes);
  checkCharacters(document, result.encoding, lines, result.findings);
  PhraseChecker(document, lines, result).run();
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return result;
}

}  // namespace jactomat
