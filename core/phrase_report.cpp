#include "phrase_report.h"

#include <algorithm>

#include "names.h"

namespace jactomat {

PhraseReport::PhraseReport(std::string bytes) : document_(IniDocument::parse(std::move(bytes), &lines_)) {}

std::uint32_t PhraseReport::lineOf(std::size_t offset) const {
  const auto& starts = lines_.starts;
  const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(after - starts.begin()));
}

PhraseLine PhraseReport::lineHolding(std::size_t offset) const {
  const std::uint32_t line = lineOf(offset);
  const std::uint32_t start = line <= lines_.starts.size() ? lines_.starts[line - 1] : 0;
  return lineAt(start);
}

PhraseReport::Section PhraseReport::section(std::uint32_t index) const {
  const IniDocument::Section& s = document_.sections_[index];
  Section section;
  section.index = index;
  section.start = s.lineStart;
  section.name = document_.text(s.name);
  section.afterBracket = document_.text(lineAt(s.lineStart).afterBracket);
  section.number = sectionNumberOf(section.name);
  section.countingStart = document_.sections_[s.countsAs].lineStart;
  section.keyCount = s.keyCount;
  section.fragmentCount = s.fragmentCount;
  return section;
}

std::optional<PhraseReport::Section> PhraseReport::findSection(std::string_view name) const {
  const std::uint32_t index = document_.findSection(name);
  if (index == IniDocument::kNone) return std::nullopt;
  return section(index);
}

PhraseReport::Key PhraseReport::keyAt(std::uint32_t index) const {
  const IniDocument::Key& k = document_.keys_[index];
  Key key;
  key.start = k.lineStart;
  key.name = document_.text(k.name);
  key.value = document_.text(k.value);
  key.used = document_.used(k);
  return key;
}

PhraseReport::Key PhraseReport::key(const Section& section, std::uint32_t i) const {
  const IniDocument::Section& s = document_.sections_[section.index];
  Key key = keyAt(s.firstKey + i);
  key.fragmentNumber = fragmentNumberOf(key.name);
  if (key.fragmentNumber && *key.fragmentNumber <= s.fragmentCount) {
    key.countingStart =
        document_.keys_[document_.fragmentKeyIndex(s, static_cast<std::uint32_t>(*key.fragmentNumber))].lineStart;
  }
  return key;
}

PhraseReport::Key PhraseReport::fragment(const Section& section, std::uint32_t number) const {
  Key key = keyAt(document_.fragmentKeyIndex(document_.sections_[section.index], number));
  key.fragmentNumber = number;  // the key's name says so: no need to read it again
  key.countingStart = key.start;
  return key;
}

}  // namespace jactomat
