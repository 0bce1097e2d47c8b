// SPDX-License-Identifier: GPL-3.0-or-later
#include "ini_document.h"

#include <algorithm>
#include <cstring>

#include "case_insensitive.h"
#include "names.h"

namespace jactomat {
namespace {

// Numbers of the sections without a key, as a small filter: a number that is not in it surely names no such
// section, so the file needs no second reading to see whether one hides a later section of that number.
class NumberFilter {
 public:
  void add(std::uint32_t n) {
    const std::uint32_t b = bit(n);
    bits_[b / 64] |= std::uint64_t{1} << (b % 64);
  }
  bool mayHold(std::uint32_t n) const {
    const std::uint32_t b = bit(n);
    return (bits_[b / 64] >> (b % 64)) & 1;
  }

 private:
  static std::uint32_t bit(std::uint32_t n) { return static_cast<std::uint32_t>((n * 0x9E3779B97F4A7C15ull) >> 48); }
  std::vector<std::uint64_t> bits_ = std::vector<std::uint64_t>(1024);
};

// At most one entry per '[' and per 14 bytes ("[Section 1]", a line end and a key "p=" with its own): the
// table of sections, 20 bytes an entry, is reserved at once and never copied while growing; only the part
// used is ever touched, so the rest costs address space, not memory. The lines of the fragments, 4 bytes
// for a line of at least 4, grow as they come: reserving them from a bound would leave so much free memory
// at every reading of a changed file that the system would take it back, and the next reading would pay
// to have it again.
std::size_t entryBound(std::string_view bytes) {
  std::size_t brackets = 0;
  for (const char* p = bytes.data(); (p = static_cast<const char*>(std::memchr(p, '[', bytes.data() + bytes.size() - p)));
       ++p) {
    ++brackets;
  }
  return std::min<std::size_t>(brackets, bytes.size() / 14 + 1);
}

}  // namespace

IniDocument::IniDocument() : bytes_(std::make_unique<const std::string>()) {}

std::optional<std::uint32_t> IniDocument::tableNumber(std::string_view sectionName) {
  const auto number = sectionNumberOf(sectionName);
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

IniDocument IniDocument::parse(std::string bytes) {
  IniDocument doc;
  if (bytes.size() >= kNone) return doc;
  doc.bytes_ = std::make_unique<const std::string>(std::move(bytes));
  const std::string_view s = doc.bytes();
  doc.encoding_ = phraseFileEncoding(s.substr(doc.bodyStart()));
  doc.numbered_.reserve(entryBound(s));

  // The section being read: its number when the table answers for its name.
  struct Current {
    bool open = false;
    std::uint32_t header = 0;
    std::optional<std::uint32_t> number;
    std::uint32_t keyCount = 0;
    std::uint32_t firstFragment = 0;
    bool inOrder = true;  // its keys "pN" came as p1, p2, p3 ... so far, each appended as it came
  } current;
  NumberFilter keyless;
  bool anyKeyless = false;
  const auto close = [&] {
    if (!current.open || !current.number) return;
    if (current.keyCount == 0) {
      keyless.add(*current.number);
      anyKeyless = true;
      return;
    }
    std::uint32_t fragments = static_cast<std::uint32_t>(doc.fragmentLines_.size()) - current.firstFragment;
    if (!current.inOrder) {
      doc.fragmentLines_.resize(current.firstFragment);
      fragments = doc.tableFragments(current.header, current.keyCount);
    }
    doc.numbered_.push_back({*current.number, current.header, current.keyCount, current.firstFragment, fragments});
  };

  for (std::uint32_t pos = doc.bodyStart(); pos < s.size();) {
    const PhraseLine line = readPhraseLine(s, pos);
    pos = line.next;
    if (line.kind == PhraseLine::Kind::section) {
      close();
      ++doc.headerCount_;
      current = {true, line.start, tableNumber(doc.text(line.name)), 0,
                 static_cast<std::uint32_t>(doc.fragmentLines_.size()), true};
    } else if (line.kind == PhraseLine::Kind::key && current.open) {
      ++current.keyCount;
      if (current.number && current.inOrder) {
        if (const auto n = fragmentNumberOf(doc.text(line.name))) {
          if (*n == doc.fragmentLines_.size() - current.firstFragment + 1) {
            doc.fragmentLines_.push_back(line.start);
          } else {
            current.inOrder = false;
          }
        }
      }
    }
  }
  close();

  // The first section of each number counts: of several that hold keys, the first in the file...
  auto& table = doc.numbered_;
  const auto byNumberThenPlace = [](const NumberedSection& a, const NumberedSection& b) {
    return a.number != b.number ? a.number < b.number : a.header < b.header;
  };
  if (!std::is_sorted(table.begin(), table.end(), byNumberThenPlace)) std::sort(table.begin(), table.end(), byNumberThenPlace);
  table.erase(std::unique(table.begin(), table.end(),
                          [](const NumberedSection& a, const NumberedSection& b) { return a.number == b.number; }),
              table.end());
  // ... unless a section of the same number without keys comes before it.
  if (anyKeyless && std::any_of(table.begin(), table.end(), [&](const NumberedSection& e) { return keyless.mayHold(e.number); })) {
    for (std::uint32_t pos = doc.bodyStart(); pos < s.size();) {
      const PhraseLine line = readPhraseLine(s, pos);
      pos = line.next;
      if (line.kind != PhraseLine::Kind::section) continue;
      const auto number = tableNumber(doc.text(line.name));
      if (!number) continue;
      const auto entry = std::lower_bound(table.begin(), table.end(), *number,
                                          [](const NumberedSection& e, std::uint32_t n) { return e.number < n; });
      if (entry != table.end() && entry->number == *number && line.start < entry->header) entry->header = kNone;
    }
    table.erase(std::remove_if(table.begin(), table.end(), [](const NumberedSection& e) { return e.header == kNone; }),
                table.end());
  }
  return doc;
}

std::uint32_t IniDocument::tableFragments(std::uint32_t header, std::uint32_t keyCount) {
  const std::uint32_t count = countFragments(header, keyCount);
  const std::size_t first = fragmentLines_.size();
  fragmentLines_.resize(first + count, kNone);
  forEachKeyLine(header, [&](const PhraseLine& line) {
    const auto n = fragmentNumberOf(text(line.name));
    if (n && *n >= 1 && *n <= count && fragmentLines_[first + *n - 1] == kNone) fragmentLines_[first + *n - 1] = line.start;
    return true;
  });
  return count;
}

std::uint32_t IniDocument::countFragments(std::uint32_t header, std::uint32_t keyCount) const {
  // Which of p1 ... p<keyCount> are present: a section of k keys has at most k consecutive fragments.
  std::vector<std::uint64_t> present(keyCount / 64 + 1);
  forEachKeyLine(header, [&](const PhraseLine& line) {
    const auto n = fragmentNumberOf(text(line.name));
    if (n && *n <= keyCount) present[*n / 64] |= std::uint64_t{1} << (*n % 64);
    return true;
  });
  std::uint32_t count = 0;
  while (count < keyCount && ((present[(count + 1) / 64] >> ((count + 1) % 64)) & 1)) ++count;
  return count;
}

std::string_view IniDocument::usedValue(const PhraseLine& key) const {
  return jactomat::usedValue(text(key.value), encoding_);
}

const IniDocument::NumberedSection* IniDocument::numbered(std::uint32_t number) const {
  const auto entry = std::lower_bound(numbered_.begin(), numbered_.end(), number,
                                      [](const NumberedSection& e, std::uint32_t n) { return e.number < n; });
  return entry != numbered_.end() && entry->number == number ? &*entry : nullptr;
}

std::uint32_t IniDocument::firstHeaderNamed(std::string_view name) const {
  const std::string_view s = bytes();
  for (std::uint32_t pos = bodyStart(); pos < s.size();) {
    const PhraseLine line = readPhraseLine(s, pos);
    pos = line.next;
    if (line.kind == PhraseLine::Kind::section && equalsIgnoringCase(text(line.name), name)) return line.start;
  }
  return kNone;
}

IniDocument::Found IniDocument::find(std::string_view section) const {
  if (const auto number = tableNumber(section)) {
    const NumberedSection* entry = numbered(*number);
    return entry ? Found{entry->header, entry} : Found{};
  }
  return Found{firstHeaderNamed(section), nullptr};
}

bool IniDocument::holdsAKey(std::uint32_t header) const {
  bool any = false;
  forEachKeyLine(header, [&](const PhraseLine&) {
    any = true;
    return false;
  });
  return any;
}

std::uint32_t IniDocument::keyLine(const Found& section, std::string_view key) const {
  if (!section.exists()) return kNone;
  if (section.numbered) {
    const auto number = fragmentNumberOf(key);
    if (number && *number >= 1 && *number <= section.numbered->fragmentCount) {
      return fragmentLines_[section.numbered->firstFragment + *number - 1];
    }
  }
  std::uint32_t found = kNone;
  forEachKeyLine(section.header, [&](const PhraseLine& line) {
    if (!equalsIgnoringCase(text(line.name), key)) return true;
    found = line.start;
    return false;
  });
  return found;
}

std::uint32_t IniDocument::keyCountOf(std::uint32_t header) const {
  std::uint32_t keyCount = 0;
  forEachKeyLine(header, [&](const PhraseLine&) { return ++keyCount != 0; });
  return keyCount;
}

std::uint32_t IniDocument::countFragments(std::uint32_t header) const {
  return countFragments(header, keyCountOf(header));
}

std::uint32_t IniDocument::fragmentLine(const Found& section, std::uint32_t number) const {
  if (section.numbered) return fragmentLines_[section.numbered->firstFragment + number - 1];
  std::uint32_t found = kNone;
  forEachKeyLine(section.header, [&](const PhraseLine& line) {
    if (fragmentNumberOf(text(line.name)) != number) return true;
    found = line.start;
    return false;
  });
  return found;
}

bool IniDocument::sectionExists(std::string_view section) const {
  const Found found = find(section);
  return found.numbered != nullptr || (found.exists() && holdsAKey(found.header));
}

bool IniDocument::keyExists(std::string_view section, std::string_view key) const {
  return keyLine(find(section), key) != kNone;
}

std::optional<std::string_view> IniDocument::value(std::string_view section, std::string_view key) const {
  const std::uint32_t line = keyLine(find(section), key);
  if (line == kNone) return std::nullopt;
  return usedValue(lineAt(line));
}

std::uint32_t IniDocument::fragmentCount(const Found& section) const {
  if (section.numbered) return section.numbered->fragmentCount;
  return section.exists() ? countFragments(section.header) : 0;
}

std::uint32_t IniDocument::fragmentCount(std::string_view section) const { return fragmentCount(find(section)); }

std::string_view IniDocument::fragment(std::string_view section, std::uint32_t number) const {
  const std::uint32_t line = fragmentLine(find(section), number);
  return line == kNone ? std::string_view() : usedValue(lineAt(line));
}

std::uint32_t IniDocument::consecutiveSectionCount() const {
  std::uint32_t count = 0;
  while (count < numbered_.size() && numbered_[count].number == count + 1) ++count;
  return count;
}

std::string IniDocument::pickFragment(std::string_view section, const Choose& choose) {
  const Found found = find(section);
  const std::uint32_t count = fragmentCount(found);
  const std::int64_t chosen = choose(count);
  if (chosen < 1 || chosen > count) return std::string(kMissingFragment);
  return shown(usedValue(lineAt(fragmentLine(found, static_cast<std::uint32_t>(chosen)))));
}

}  // namespace jactomat
