#include "ini_document.h"

#include <algorithm>
#include <cstring>

#include "case_insensitive.h"
#include "names.h"

namespace jactomat {
namespace {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Parses "pN" (any case, N without leading zeros); returns 0 when the name is not of that form or N
// exceeds limit.
std::uint32_t fragmentNumber(std::string_view name, std::uint32_t limit) {
  if (name.size() < 2 || foldCase(static_cast<unsigned char>(name[0])) != 'p' || name[1] < '1' || name[1] > '9') {
    return 0;
  }
  std::uint64_t n = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
    if (n > limit) return 0;
  }
  return static_cast<std::uint32_t>(n);
}

// Position of the first c in s[from, to), or to.
std::size_t findInLine(const std::string& s, char c, std::size_t from, std::size_t to) {
  const void* hit = std::memchr(s.data() + from, c, to - from);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s.data()) : to;
}

}  // namespace

IniDocument::IniDocument() : bytes_(std::make_unique<const std::string>()) {}

IniDocument IniDocument::parse(std::string bytes) {
  IniDocument doc;
  if (bytes.size() >= kNone) return doc;  // offsets are 32-bit; such a file reads as empty
  doc.bytes_ = std::make_unique<const std::string>(std::move(bytes));
  const std::string& s = *doc.bytes_;
  const std::size_t n = s.size();
  std::size_t pos = 0;
  if (s.starts_with("\xEF\xBB\xBF")) {
    doc.hasByteOrderMark_ = true;
    pos = 3;
  }
  std::uint32_t current = kNone;
  while (pos < n) {
    const std::size_t lineStart = pos;
    std::size_t end = pos;
    while (end < n && s[end] != '\n' && s[end] != '\r') ++end;
    pos = end;
    if (pos < n) pos += (s[pos] == '\r' && pos + 1 < n && s[pos + 1] == '\n') ? 2 : 1;

    std::size_t b = lineStart;
    std::size_t e = end;
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    if (b == e || s[b] == ';') continue;

    const auto start32 = static_cast<std::uint32_t>(lineStart);
    if (s[b] == '[') {
      std::size_t nb = b + 1;
      std::size_t ne = findInLine(s, ']', nb, e);
      while (nb < ne && isBlank(s[nb])) ++nb;
      while (ne > nb && isBlank(s[ne - 1])) --ne;
      Section section;
      section.name = {static_cast<std::uint32_t>(nb), static_cast<std::uint32_t>(ne - nb)};
      section.lineStart = start32;
      section.firstKey = static_cast<std::uint32_t>(doc.keys_.size());
      current = static_cast<std::uint32_t>(doc.sections_.size());
      doc.sections_.push_back(section);
      continue;
    }

    const std::size_t eq = findInLine(s, '=', b, e);
    if (eq == e) {
      doc.unrecognisedLines_.push_back(start32);
      continue;
    }
    std::size_t ke = eq;
    while (ke > b && isBlank(s[ke - 1])) --ke;
    if (ke == b) {
      doc.unrecognisedLines_.push_back(start32);
      continue;
    }
    std::size_t vb = eq + 1;
    std::size_t ve = e;
    while (vb < ve && isBlank(s[vb])) ++vb;
    if (ve - vb >= 2 && s[vb] == s[ve - 1] && (s[vb] == '"' || s[vb] == '\'')) {
      ++vb;
      --ve;
    }
    if (current == kNone) {
      doc.keysOutsideSections_.push_back(start32);
      continue;
    }
    Key key;
    key.name = {static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(ke - b)};
    key.value = {static_cast<std::uint32_t>(vb), static_cast<std::uint32_t>(ve - vb)};
    key.lineStart = start32;
    doc.keys_.push_back(key);
    ++doc.sections_[current].keyCount;
  }
  doc.sections_.shrink_to_fit();
  doc.keys_.shrink_to_fit();
  doc.buildSectionIndex();
  doc.buildFragmentTables();
  return doc;
}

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
  std::vector<std::uint32_t> byNumber;
  for (std::uint32_t i = 0; i < sections_.size(); ++i) {
    Section& section = sections_[i];
    section.firstFragment = static_cast<std::uint32_t>(fragmentKeys_.size());
    if (section.countsAs != i || section.keyCount == 0) continue;
    byNumber.assign(section.keyCount + 1, kNone);
    for (std::uint32_t k = section.firstKey; k < section.firstKey + section.keyCount; ++k) {
      const std::uint32_t number = fragmentNumber(text(keys_[k].name), section.keyCount);
      if (number != 0 && byNumber[number] == kNone) byNumber[number] = k;
    }
    std::uint32_t count = 0;
    while (count < section.keyCount && byNumber[count + 1] != kNone) ++count;
    section.fragmentCount = count;
    fragmentKeys_.insert(fragmentKeys_.end(), byNumber.begin() + 1, byNumber.begin() + 1 + count);
  }
  fragmentKeys_.shrink_to_fit();
}

std::uint32_t IniDocument::findSection(std::string_view name) const {
  if (sectionSlots_.empty()) return kNone;
  const std::size_t mask = sectionSlots_.size() - 1;
  std::size_t slot = hashIgnoringCase(name) & mask;
  while (sectionSlots_[slot] != kNone) {
    const std::uint32_t index = sectionSlots_[slot];
    if (equalsIgnoringCase(text(sections_[index].name), name)) return index;
    slot = (slot + 1) & mask;
  }
  return kNone;
}

std::uint32_t IniDocument::findKey(std::uint32_t sectionIndex, std::string_view name) const {
  const Section& section = sections_[sectionIndex];
  if (const std::uint32_t number = fragmentNumber(name, section.fragmentCount); number != 0) {
    return fragmentKeys_[section.firstFragment + number - 1];
  }
  for (std::uint32_t k = section.firstKey; k < section.firstKey + section.keyCount; ++k) {
    if (equalsIgnoringCase(text(keys_[k].name), name)) return k;
  }
  return kNone;
}

std::string_view IniDocument::cutValue(const Key& key) const {
  return text(key.value).substr(0, kMaxValueBytes);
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
  return cutValue(keys_[k]);
}

std::uint32_t IniDocument::fragmentCount(std::string_view section) const {
  const std::uint32_t index = findSection(section);
  return index == kNone ? 0 : sections_[index].fragmentCount;
}

std::string_view IniDocument::fragment(std::string_view section, std::uint32_t number) const {
  const Section& s = sections_[findSection(section)];
  return cutValue(keys_[fragmentKeys_[s.firstFragment + number - 1]]);
}

std::uint32_t IniDocument::consecutiveSectionCount() const {
  std::uint32_t count = 0;
  while (count < sections_.size() && sectionExists(sectionName(count + 1))) ++count;
  return count;
}

LineIndex::LineIndex(std::string_view bytes) {
  starts_.push_back(0);
  const std::size_t n = bytes.size();
  std::size_t nextCr = bytes.find('\r');
  std::size_t nextLf = bytes.find('\n');
  while (nextCr != std::string_view::npos || nextLf != std::string_view::npos) {
    std::size_t end = std::min(nextCr, nextLf);
    if (end == nextCr) {
      if (end + 1 < n && bytes[end + 1] == '\n') ++end;
      nextCr = bytes.find('\r', end + 1);
    }
    if (nextLf <= end) nextLf = bytes.find('\n', end + 1);
    starts_.push_back(static_cast<std::uint32_t>(end + 1));
  }
}

std::uint32_t LineIndex::lineOf(std::uint32_t offset) const {
  return static_cast<std::uint32_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
}

}  // namespace jactomat
