// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrase_report.h"

#include <algorithm>
#include <span>

#include "case_insensitive.h"
#include "names.h"

namespace jactomat {

// Answers questions about a parsed phrase file by reading its lines again from the bytes on
// demand, with the document's table of numbered sections as a shortcut where it has an entry.
// Sections and keys come back as views into those bytes, so they must not outlive the report. The
// line counter views the same bytes, which is why the document has to be built first. walk()
// passes over the whole file, while section() and key() go on from cursors that they change
// although they are const, so threads sharing a report need a lock.
PhraseReport::PhraseReport(std::string fileBytes)
    : document_(IniDocument::parse(std::move(fileBytes))), lines_(document_.bytes()) {}

std::uint32_t PhraseReport::lineStartOf(std::size_t offset) const {
  return static_cast<std::uint32_t>(jactomat::lineStartOf(bytes(), document_.bodyStart(), offset));
}

const IniDocument::NumberedSection* PhraseReport::entryOf(std::string_view name) const {
  // Null means that the table cannot settle this name, not that the section is absent: callers
  // then search the file by name.
  if (document_.numbered_.empty()) return nullptr;
  const auto number = IniDocument::tableNumber(name);
  return number ? document_.numbered(*number) : nullptr;
}

std::uint32_t PhraseReport::countingStartOf(std::string_view name) const {
  const IniDocument::NumberedSection* entry = entryOf(name);
  return entry ? entry->header : document_.firstHeaderNamed(name);
}

PhraseReport::Section PhraseReport::sectionAt(std::uint32_t header, std::uint32_t keyCount,
                                              std::uint32_t countingStart) const {
  const PhraseLine line = lineAt(header);
  Section section;
  section.start = header;
  section.name = document_.text(line.name);
  section.afterBracket = document_.text(line.afterBracket);
  section.number = sectionNumberOf(section.name);
  section.countingStart = countingStart;
  section.keyCount = keyCount;
  // A section that another of its name overrides skips this and keeps a null table and no
  // fragments, whatever keys it holds.
  if (section.counts() && keyCount != 0) {
    const IniDocument::NumberedSection* entry = entryOf(section.name);
    if (entry && entry->header == header) section.table = entry;
    section.fragmentCount = entry ? entry->fragmentCount : document_.countFragments(header, keyCount);
  }
  return section;
}

PhraseReport::Found PhraseReport::found(const Section& section) const { return Found{section.start, section.table}; }

PhraseReport::Key PhraseReport::keyAt(const PhraseLine& line, const Section& owner) const {
  return keyAt(line, owner, found(owner));
}

PhraseReport::Key PhraseReport::keyOn(const PhraseLine& line) const {
  Key key;
  key.start = line.start;
  key.name = document_.text(line.name);
  key.value = document_.text(line.value);
  key.used = document_.usedValue(line);
  return key;
}

PhraseReport::Key PhraseReport::keyAt(const PhraseLine& line, const Section& owner, const Found& where) const {
  Key key = keyOn(line);
  key.fragmentNumber = fragmentNumberOf(key.name);
  // With p1, p2 and p4 the fragment count is 2, so p4 keeps its number 4 but gets no counting
  // line. The upper bound also makes the narrowing to 32 bits below lossless.
  if (owner.counts() && key.fragmentNumber && *key.fragmentNumber >= 1 && *key.fragmentNumber <= owner.fragmentCount) {
    key.countingStart = document_.fragmentLine(where, static_cast<std::uint32_t>(*key.fragmentNumber));
  }
  return key;
}

std::uint32_t PhraseReport::nextHeader(std::uint32_t from) const {
  const std::string_view s = bytes();
  for (std::uint32_t pos = from; pos < s.size();) {
    const PhraseLine line = readPhraseLine(s, pos);
    if (line.kind == PhraseLine::Kind::section) return line.start;
    pos = line.next;
  }
  return kNone;
}

PhraseReport::Section PhraseReport::section(std::uint32_t index) const {
  auto& cursor = sectionCursor_;
  // The cursor only moves forward: going from section 5 to 7 reads on to two more headers, while
  // asking for 4 starts again at the body. The index must be below headerCount(), as the steps do
  // not test for kNone.
  if (cursor.index == kNone || cursor.index > index) cursor = {0, nextHeader(document_.bodyStart())};
  while (cursor.index < index) cursor = {cursor.index + 1, nextHeader(lineAt(cursor.header).next)};
  const std::string_view name = document_.text(lineAt(cursor.header).name);
  return sectionAt(cursor.header, document_.keyCountOf(cursor.header), countingStartOf(name));
}

std::optional<PhraseReport::Section> PhraseReport::findSection(std::string_view name) const {
  if (const IniDocument::NumberedSection* entry = entryOf(name)) return sectionAt(entry->header, entry->keyCount, entry->header);
  const std::uint32_t header = document_.firstHeaderNamed(name);
  if (header == kNone) return std::nullopt;
  return sectionAt(header, document_.keyCountOf(header), header);
}

PhraseReport::Key PhraseReport::key(const Section& section, std::uint32_t i) const {
  auto& cursor = keyCursor_;
  // The cursor serves one section at a time, so alternating between two sections starts over at
  // each call.
  if (cursor.section != section.start || cursor.index > i) {
    // The line stays kNone when the section has no key, which then reads as past the end and gives
    // an empty key.
    cursor = {section.start, 0, kNone};
    document_.forEachKeyLine(section.start, [&](const PhraseLine& line) {
      cursor.line = line.start;
      return false;
    });
  }
  const std::string_view s = bytes();
  // The steps look for key lines alone and would cross a header into the next section, so `i` must
  // be below the section's key count.
  while (cursor.index < i && cursor.line < s.size()) {
    PhraseLine line = lineAt(lineAt(cursor.line).next);
    while (line.kind != PhraseLine::Kind::key && line.start < s.size()) line = lineAt(line.next);
    cursor.line = line.start;
    ++cursor.index;
  }
  return cursor.line < s.size() ? keyAt(lineAt(cursor.line), section) : Key{};
}

void PhraseReport::forEachKey(const Section& section, const std::function<void(const Key&)>& f) const {
  document_.forEachKeyLine(section.start, [&](const PhraseLine& line) {
    f(keyAt(line, section));
    return true;
  });
}

PhraseReport::Key PhraseReport::fragment(const Section& section, std::uint32_t number) const {
  return fragmentAt(lineAt(document_.fragmentLine(found(section), number)), number);
}

PhraseReport::Key PhraseReport::fragmentAt(const PhraseLine& line, std::uint32_t number) const {
  Key key = keyOn(line);
  key.fragmentNumber = number;  // the key's name says so: no need to read it again
  // The line handed in is the one the document holds for this fragment, so the key is its own
  // counting key.
  key.countingStart = key.start;
  return key;
}

void PhraseReport::walk(Walker& walker, std::size_t nameCapacity) const {
  const std::string_view s = bytes();
  const auto nameAt = [this](std::uint32_t header) { return document_.text(lineAt(header).name); };
  std::uint32_t seen = kNone;  // the header being seen, whose name is at hand
  std::string_view seenName;
  FirstOccurrences names(
      [&](std::uint32_t a, std::uint32_t b) { return equalsIgnoringCase(nameAt(a), b == seen ? seenName : nameAt(b)); },
      [&](std::uint32_t header) { return hashIgnoringCase(nameAt(header)); }, nameCapacity);
  const std::uint32_t usedCount = sectionCount();

  // The first pass tells everything; the sections that the table of the program's sections does not
  // settle are told when `names` answers for them, in this pass or a later one.
  bool firstPass = true;
  do {
    struct Open {
      bool open = false;
      std::uint32_t header = 0;
      std::string_view name;
      std::uint32_t keyCount = 0;
      const IniDocument::NumberedSection* entry = nullptr;  // the table's entry for its name
      std::optional<Section> used;                          // when the program uses it
      // Of a used section whose fragments p1, p2, ... come in file order, the lines of its fragments
      // still to come: a key on the first of them is that fragment, without reading its name.
      std::span<const std::uint32_t> fragmentsToCome;
      std::uint32_t nextFragment = 1;
    } open;
    // A section can be told only once its keys are counted, so this runs at the next header and
    // again after the last line.
    const auto close = [&] {
      if (!open.open) return;
      if (open.entry) {
        // Settled by the table of the program's sections: told in the first pass.
        if (firstPass) walker.section(open.used ? *open.used : sectionAt(open.header, open.keyCount, open.entry->header));
      } else if (const auto answer = names.see(seen = open.header, hashIgnoringCase(seenName = open.name));
                 answer.kind != FirstOccurrences::Answer::Kind::none) {
        // If two headers of one name outside the table start at 0 and 90, both get 0 as counting
        // start, and only the first counts.
        walker.section(sectionAt(open.header, open.keyCount, answer.first));
      }
    };
    std::uint32_t lineNumber = 0;
    for (std::uint32_t pos = document_.bodyStart(); pos < s.size();) {
      const PhraseLine line = readPhraseLineByBlocks(s, pos);
      pos = line.next;
      // Every line is numbered, whatever its kind, and before the walker hears of it, so that a
      // lineOf() call from the walker finds the blocks up to this line already counted. The number
      // starts over with each pass, as the position does.
      lines_.meetLine(line.start, ++lineNumber);
      switch (line.kind) {
        case PhraseLine::Kind::section: {
          close();
          const std::string_view name = document_.text(line.name);
          open = {true, line.start, name, 0, entryOf(name), std::nullopt, {}, 1};
          // The entry must be for this very header, not a later one of the same name, and within
          // the consecutive run: with Sections 1, 2 and 4 the count is 2, and the keys of Section
          // 4 are not told.
          if (open.entry && open.entry->header == line.start && open.entry->number <= usedCount) {
            open.used = sectionAt(line.start, open.entry->keyCount, line.start);
            const std::span<const std::uint32_t> fragments = document_.fragmentLines(*open.entry);
            // Matching against the front of the list works only in file order. With p1 at 30 and
            // p2 at 10, the key at 10 would not match the front, so the names are read instead.
            if (std::is_sorted(fragments.begin(), fragments.end())) open.fragmentsToCome = fragments;
          }
          break;
        }
        case PhraseLine::Kind::key:
          if (!open.open) {
            if (firstPass) walker.keyBeforeSections(line);
          } else {
            // Counted in every pass, since a section told in a later pass needs its key count too;
            // the keys themselves are told once.
            ++open.keyCount;
            if (firstPass && open.used) {
              if (!open.fragmentsToCome.empty() && open.fragmentsToCome.front() == line.start) {
                walker.usedKey(*open.used, fragmentAt(line, open.nextFragment++));
                open.fragmentsToCome = open.fragmentsToCome.subspan(1);
              } else {
                // A second "p1" lands here, as its line is not in the list, and keyAt() points it
                // to the p1 that counts.
                walker.usedKey(*open.used, keyAt(line, *open.used, Found{open.header, open.entry}));
              }
            }
          }
          break;
        case PhraseLine::Kind::withoutEquals:
        case PhraseLine::Kind::withoutKeyName:
          if (firstPass) walker.ignoredLine(line);
          break;
        case PhraseLine::Kind::blank:
        case PhraseLine::Kind::comment:
          break;
      }
    }
    // No header follows the last section, so it is closed here, before nextPass() decides whether
    // names are left to settle.
    close();
    firstPass = false;
  } while (names.nextPass());
}

}  // namespace jactomat
