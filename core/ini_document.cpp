#include "ini_document.h"

#include "case_insensitive.h"
#include "names.h"

namespace jactomat {
IniDocument::IniDocument() : bytes_(std::make_unique<const std::string>()) {}

IniDocument IniDocument::parse(std::string bytes, PhraseFileLines* lines) {
  IniDocument doc;
  if (bytes.size() >= kNone) return doc;
  doc.bytes_ = std::make_unique<const std::string>(std::move(bytes));
  const std::string_view s = doc.bytes();
  const std::uint32_t bodyStart = static_cast<std::uint32_t>(byteOrderMarkLength(s));
  doc.encoding_ = phraseFileEncoding(s.substr(bodyStart));

  std::uint32_t current = kNone;
  for (std::uint32_t pos = bodyStart; pos < s.size();) {
    const PhraseLine line = readPhraseLine(s, pos);
    pos = line.next;
    if (lines != nullptr) lines->starts.push_back(line.start);
    switch (line.kind) {
      case PhraseLine::Kind::blank:
      case PhraseLine::Kind::comment:
        break;
      case PhraseLine::Kind::withoutEquals:
      case PhraseLine::Kind::withoutKeyName:
        if (lines != nullptr) lines->ignored.push_back(line.start);
        break;
      case PhraseLine::Kind::section:
        current = static_cast<std::uint32_t>(doc.sections_.size());
        doc.sections_.push_back({line.name, line.start, static_cast<std::uint32_t>(doc.keys_.size())});
        break;
      case PhraseLine::Kind::key:
        if (current == kNone) {
          if (lines != nullptr) lines->keysBeforeSections.push_back(line.start);
          break;
        }
        doc.keys_.push_back({line.name, line.value, line.start});
        ++doc.sections_[current].keyCount;
        break;
    }
  }
  doc.buildSectionIndex();
  doc.buildFragmentTables();
  return doc;
}

// Open addressing with linear probing, over a power-of-two table at most half full: 4 bytes a slot.
void IniDocument::buildSectionIndex() {
  std::size_t capacity = 8;
  while (capacity < sections_.size() * 2) capacity *= 2;
  sectionSlots_.assign(capacity, kNone);
  const std::size_t mask = capacity - 1;
  for (std::uint32_t i = 0; i < sections_.size(); ++i) {
    const std::string_view name = text(sections_[i].name);
    std::size_t slot = hashIgnoringCase(name) & mask;
    sections_[i].countsAs = i;
    while (sectionSlots_[slot] != kNone) {
      const std::uint32_t other = sectionSlots_[slot];
      if (equalsIgnoringCase(text(sections_[other].name), name)) {
        sections_[i].countsAs = other;
        break;
      }
      slot = (slot + 1) & mask;
    }
    if (sections_[i].countsAs == i) sectionSlots_[slot] = i;
  }
}

void IniDocument::buildFragmentTables() {
  fragmentKeys_.reserve(keys_.size());
  std::vector<std::uint32_t> byNumber;
  for (std::uint32_t i = 0; i < sections_.size(); ++i) {
    Section& section = sections_[i];
    section.firstFragment = static_cast<std::uint32_t>(fragmentKeys_.size());
    if (section.countsAs != i || section.keyCount == 0) continue;
    // A section of k keys has at most k consecutive fragments: larger numbers are never reached.
    byNumber.assign(section.keyCount + 1, kNone);
    for (std::uint32_t k = section.firstKey; k < section.firstKey + section.keyCount; ++k) {
      const auto number = fragmentNumberOf(text(keys_[k].name));
      if (number && *number <= section.keyCount && byNumber[*number] == kNone) byNumber[*number] = k;
    }
    std::uint32_t count = 0;
    while (count < section.keyCount && byNumber[count + 1] != kNone) ++count;
    section.fragmentCount = count;
    fragmentKeys_.insert(fragmentKeys_.end(), byNumber.begin() + 1, byNumber.begin() + 1 + count);
  }
}

std::uint32_t IniDocument::findSection(std::string_view name) const {
  if (sectionSlots_.empty()) return kNone;
  const std::size_t mask = sectionSlots_.size() - 1;
  for (std::size_t slot = hashIgnoringCase(name) & mask; sectionSlots_[slot] != kNone; slot = (slot + 1) & mask) {
    const std::uint32_t index = sectionSlots_[slot];
    if (equalsIgnoringCase(text(sections_[index].name), name)) return index;
  }
  return kNone;
}

std::uint32_t IniDocument::findKey(std::uint32_t sectionIndex, std::string_view name) const {
  const Section& section = sections_[sectionIndex];
  if (const auto number = fragmentNumberOf(name); number && *number >= 1 && *number <= section.fragmentCount) {
    return fragmentKeyIndex(section, static_cast<std::uint32_t>(*number));
  }
  for (std::uint32_t k = section.firstKey; k < section.firstKey + section.keyCount; ++k) {
    if (equalsIgnoringCase(text(keys_[k].name), name)) return k;
  }
  return kNone;
}

bool IniDocument::sectionExists(std::string_view section) const {
  const std::uint32_t index = findSection(section);
  return index != kNone && sections_[index].keyCount > 0;
}

bool IniDocument::keyExists(std::string_view section, std::string_view key) const {
  const std::uint32_t index = findSection(section);
  return index != kNone && findKey(index, key) != kNone;
}

std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const {
  const std::uint32_t index = findSection(section);
  if (index == kNone) return std::nullopt;
  const std::uint32_t k = findKey(index, key);
  if (k == kNone) return std::nullopt;
  return used(keys_[k]);
}

std::uint32_t IniDocument::fragmentCount(std::string_view section) const {
  const std::uint32_t index = findSection(section);
  return index == kNone ? 0 : sections_[index].fragmentCount;
}

std::string_view IniDocument::fragment(std::string_view section, std::uint32_t number) const {
  return used(keys_[fragmentKeyIndex(sections_[findSection(section)], number)]);
}

std::uint32_t IniDocument::consecutiveSectionCount() const {
  std::uint32_t count = 0;
  while (count < sections_.size() && sectionExists(sectionName(count + 1))) ++count;
  return count;
}

std::string IniDocument::pickFragment(std::string_view section, const Choose& choose) {
  const std::uint32_t index = findSection(section);
  const std::uint32_t count = index == kNone ? 0 : sections_[index].fragmentCount;
  const std::int64_t chosen = choose(count);
  if (chosen < 1 || chosen > count) return std::string(kMissingFragment);
  return shown(used(keys_[fragmentKeyIndex(sections_[index], static_cast<std::uint32_t>(chosen))]));
}

}  // namespace jactomat
