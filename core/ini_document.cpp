// SPDX-License-Identifier: GPL-3.0-or-later
#include "ini_document.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "case_insensitive.h"
#include "character_classes.h"
#include "names.h"

namespace jactomat {
namespace {

// A line is marked for lineNumberOf() every this many bytes at least.
constexpr std::uint32_t kLineMarkSpacing = 4096;

// Position of the first c in s[from, to), or to.
std::uint32_t findInLine(std::string_view s, char c, std::uint32_t from, std::uint32_t to) {
  const void* hit = std::memchr(s.data() + from, c, to - from);
  return hit ? static_cast<std::uint32_t>(static_cast<const char*>(hit) - s.data()) : to;
}

ByteRange rangeOf(std::uint32_t begin, std::uint32_t end) { return {begin, end - begin}; }

// The number N of a name that the table of sections answers for ("Section N", N < 2^32).
std::optional<std::uint32_t> tableNumber(std::string_view sectionName) {
  const auto number = sectionNumberOf(sectionName);
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

}  // namespace

PhraseLine IniDocument::readLine(std::string_view s, std::uint32_t start, std::uint32_t number) {
  const auto n = static_cast<std::uint32_t>(s.size());
  PhraseLine line;
  line.number = number;
  line.start = start;
  const std::uint32_t end =
      start + static_cast<std::uint32_t>(std::find_if(s.begin() + start, s.end(), isLineEnd) - (s.begin() + start));
  line.end = end;
  line.next = end;
  if (end < n) line.next += (s[end] == '\r' && end + 1 < n && s[end + 1] == '\n') ? 2 : 1;

  std::uint32_t b = start;
  std::uint32_t e = end;
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  line.content = b;
  if (b == e) return line;
  if (isComment(s.substr(b, e - b))) {
    line.kind = PhraseLine::Kind::comment;
    return line;
  }

  if (s[b] == '[') {
    std::uint32_t nb = b + 1;
    const std::uint32_t close = findInLine(s, ']', nb, e);
    std::uint32_t ne = close;
    while (nb < ne && isBlank(s[nb])) ++nb;
    while (ne > nb && isBlank(s[ne - 1])) --ne;
    line.kind = PhraseLine::Kind::section;
    line.name = rangeOf(nb, ne);
    std::uint32_t tail = close < e ? close + 1 : e;
    while (tail < e && isBlank(s[tail])) ++tail;
    line.afterBracket = rangeOf(tail, e);
    return line;
  }

  const std::uint32_t eq = findInLine(s, '=', b, e);
  if (eq == e) {
    line.kind = PhraseLine::Kind::withoutEquals;
    return line;
  }
  std::uint32_t ke = eq;
  while (ke > b && isBlank(s[ke - 1])) --ke;
  if (ke == b) {
    line.kind = PhraseLine::Kind::withoutKeyName;
    return line;
  }
  std::uint32_t vb = eq + 1;
  std::uint32_t ve = e;
  while (vb < ve && isBlank(s[vb])) ++vb;
  if (ve - vb >= 2 && s[vb] == s[ve - 1] && (s[vb] == '"' || s[vb] == '\'')) {
    ++vb;
    --ve;
  }
  line.kind = PhraseLine::Kind::key;
  line.name = rangeOf(b, ke);
  line.value = rangeOf(vb, ve);
  return line;
}

IniDocument::IniDocument() : bytes_(std::make_unique<const std::string>()) {}

// One reading of the lines: the line marks, and the sections "Section N" that count, with the lines of
// their fragments.
IniDocument IniDocument::parse(std::string bytes) {
  IniDocument doc;
  if (bytes.size() >= kNone) return doc;
  doc.bytes_ = std::make_unique<const std::string>(std::move(bytes));
  doc.encoding_ = phraseFileEncoding(doc.body());

  // Of each number, the first section counts, and exists when it holds a key. Numbers below this one,
  // all that a file can number in a row (a header takes at least the 11 bytes of "[Section 1]"), are
  // told apart in two sets of bits. Larger ones, which only the window's parts of a file that lost its
  // first sections ask for, have their first found once everything is read.
  const std::size_t inBits = doc.bytes().size() / 11 + 1;
  std::vector<bool> met;
  std::vector<bool> holdsAKey;
  bool largeWithoutFragments = false;  // a section of a large number that gives no fragment, which may hide another

  // The section being read, when its name is "Section N".
  struct Open {
    std::optional<std::uint32_t> number;
    std::uint32_t header = 0;
    std::uint32_t lineNumber = 0;
    std::uint32_t keyCount = 0;
    std::uint32_t firstFragment = 0;
    bool inOrder = true;  // its keys "pN" came as p1, p2, p3 ... so far, each appended as it came
  } open;
  const auto close = [&] {
    if (!open.number) return;
    const std::uint32_t n = *open.number;
    if (n < inBits) {
      if (n >= met.size()) {
        met.resize(n + 1);
        holdsAKey.resize(n + 1);
      }
      if (met[n]) {  // another section of a number met before
        doc.fragmentLines_.resize(open.firstFragment);
        return;
      }
      met[n] = true;
      holdsAKey[n] = open.keyCount != 0;
    }
    std::uint32_t fragments = static_cast<std::uint32_t>(doc.fragmentLines_.size()) - open.firstFragment;
    if (!open.inOrder) {
      doc.fragmentLines_.resize(open.firstFragment);
      fragments = doc.appendFragmentLines(open.header, open.lineNumber, open.keyCount);
    }
    if (fragments == 0) {
      largeWithoutFragments = largeWithoutFragments || n >= inBits;
      return;
    }
    doc.numbered_.push_back({n, open.header, open.firstFragment, fragments});
  };

  std::uint32_t nextMark = 0;
  doc.forEachLine([&](const PhraseLine& line) {
    if (line.start >= nextMark) {
      doc.lineMarks_.push_back({line.start, line.number});
      nextMark = line.start + kLineMarkSpacing;
    }
    if (line.kind == PhraseLine::Kind::section) {
      close();
      open = {tableNumber(doc.text(line.name)), line.start, line.number, 0,
              static_cast<std::uint32_t>(doc.fragmentLines_.size()), true};
    } else if (line.kind == PhraseLine::Kind::key) {
      ++open.keyCount;
      if (open.number && open.inOrder) {
        if (const auto n = fragmentNumberOf(doc.text(line.name))) {
          if (*n == doc.fragmentLines_.size() - open.firstFragment + 1) {
            doc.fragmentLines_.push_back(line.start);
          } else {
            open.inOrder = false;
          }
        }
      }
    }
  });
  close();

  auto& table = doc.numbered_;
  const auto byNumberThenPlace = [](const Numbered& a, const Numbered& b) {
    return a.number != b.number ? a.number < b.number : a.header < b.header;
  };
  std::sort(table.begin(), table.end(), byNumberThenPlace);
  // Large numbers: the first section that gives fragments, unless one of the same number comes before it.
  table.erase(std::unique(table.begin(), table.end(), [](const Numbered& a, const Numbered& b) { return a.number == b.number; }),
              table.end());
  if (largeWithoutFragments) {
    doc.forEachLine([&](const PhraseLine& line) {
      if (line.kind != PhraseLine::Kind::section) return;
      const auto number = tableNumber(doc.text(line.name));
      if (!number || *number < inBits) return;
      const auto entry = std::lower_bound(table.begin(), table.end(), *number,
                                          [](const Numbered& e, std::uint32_t n) { return e.number < n; });
      if (entry != table.end() && entry->number == *number && line.start < entry->header) entry->header = kNone;
    });
    table.erase(std::remove_if(table.begin(), table.end(), [](const Numbered& e) { return e.header == kNone; }),
                table.end());
  }

  while (doc.sectionCount_ + 1 < holdsAKey.size() && holdsAKey[doc.sectionCount_ + 1]) ++doc.sectionCount_;
  return doc;
}

std::uint32_t IniDocument::appendFragmentLines(std::uint32_t header, std::uint32_t lineNumber, std::uint32_t keyCount) {
  // Which of p1 ... p<keyCount> are present: a section of k keys has at most k consecutive fragments.
  std::vector<bool> present(std::size_t{keyCount} + 1);
  forEachKeyOf(header, lineNumber, [&](const PhraseLine& line) {
    const auto n = fragmentNumberOf(text(line.name));
    if (n && *n <= keyCount) present[*n] = true;
  });
  std::uint32_t count = 0;
  while (count < keyCount && present[count + 1]) ++count;

  // The line of each, the first of its name.
  const std::size_t first = fragmentLines_.size();
  fragmentLines_.resize(first + count, kNone);
  forEachKeyOf(header, lineNumber, [&](const PhraseLine& line) {
    const auto n = fragmentNumberOf(text(line.name));
    if (n && *n >= 1 && *n <= count && fragmentLines_[first + *n - 1] == kNone) fragmentLines_[first + *n - 1] = line.start;
  });
  return count;
}

const IniDocument::Numbered* IniDocument::numbered(std::int64_t number) const {
  if (number < 1 || number > UINT32_MAX) return nullptr;
  const auto entry = std::lower_bound(numbered_.begin(), numbered_.end(), static_cast<std::uint32_t>(number),
                                      [](const Numbered& e, std::uint32_t n) { return e.number < n; });
  return entry != numbered_.end() && entry->number == number ? &*entry : nullptr;
}

std::uint32_t IniDocument::fragmentCount(std::int64_t section) const {
  const Numbered* entry = numbered(section);
  return entry ? entry->fragmentCount : 0;
}

std::string_view IniDocument::fragment(std::int64_t section, std::uint32_t number) const {
  const Numbered* entry = numbered(section);
  if (!entry || number < 1 || number > entry->fragmentCount) return {};
  return usedValue(text(readLine(bytes(), fragmentLines_[entry->firstFragment + number - 1], 0).value), encoding_);
}

void IniDocument::forEachFragment(std::int64_t section, const std::function<void(const Fragment&)>& f) const {
  const Numbered* entry = numbered(section);
  if (!entry) return;
  // The fragments' lines in file order, each with its number: p1, p2, ... as most files write them, or
  // sorted by place when they are written in another order.
  const std::uint32_t* lines = fragmentLines_.data() + entry->firstFragment;
  const std::uint32_t count = entry->fragmentCount;
  const bool inFileOrder = std::is_sorted(lines, lines + count);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> byPlace;  // start of the line, N
  if (!inFileOrder) {
    byPlace.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) byPlace.emplace_back(lines[i], i + 1);
    std::sort(byPlace.begin(), byPlace.end());
  }
  std::uint32_t told = 0;
  forEachLineFrom(entry->header, lineNumberOf(entry->header), [&](const PhraseLine& line) {
    if (told == count) return false;
    const auto [start, number] = inFileOrder ? std::pair{lines[told], told + 1} : byPlace[told];
    if (line.start != start) return true;
    ++told;
    f(Fragment{number, usedValue(text(line.value), encoding_), line.start, line.number});
    return true;
  });
}

std::uint32_t IniDocument::lineNumberOf(std::uint32_t offset) const {
  if (offset < bodyStart() || lineMarks_.empty()) return 1;
  const auto mark = std::prev(std::upper_bound(lineMarks_.begin(), lineMarks_.end(), offset,
                                               [](std::uint32_t o, const LineMark& m) { return o < m.start; }));
  std::uint32_t number = mark->number;
  forEachLineFrom(mark->start, mark->number, [&](const PhraseLine& line) {
    number = line.number;
    return line.next <= offset;
  });
  return number;
}

std::optional<PhraseLine> IniDocument::countingHeader(std::string_view sectionName) const {
  std::optional<PhraseLine> found;
  forEachLine([&](const PhraseLine& line) {
    if (line.kind == PhraseLine::Kind::section && equalsIgnoringCase(text(line.name), sectionName)) found = line;
    return !found;
  });
  return found;
}

// A walk through the file for a Walker: each pass goes through every line; the first tells the lines, and
// each pass tells the sections (with their keys) whose name `names` answers for in it.
class IniDocument::Walk {
 public:
  Walk(const IniDocument& file, Walker& walker, std::size_t namesAtOnce)
      : file_(file),
        walker_(walker),
        namesAtOnce_(namesAtOnce),
        names_([this](std::uint32_t a, std::uint32_t b) { return equalsIgnoringCase(nameAt(a), b == seen_ ? seenName_ : nameAt(b)); },
               [this](std::uint32_t header) { return hashIgnoringCase(nameAt(header)); }, namesAtOnce) {}

  void run() {
    do {
      file_.forEachLine([this](const PhraseLine& line) { take(line); });
      close();
      open_.reset();
      firstPass_ = false;
    } while (names_.nextPass());
  }

 private:
  // The section being read in this pass.
  struct Open {
    Section section;
    bool toldNow;                                // what counts for its name is told in this pass
    bool used;                                   // the generator draws from it
    const Numbered* entry;                       // its entry in the table, when it gives fragments
    std::optional<FirstOccurrences> pastTheGap;  // of its keys "pN" past its last fragment
  };

  std::string_view nameAt(std::uint32_t header) const { return file_.text(readLine(file_.bytes(), header, 0).name); }

  void take(const PhraseLine& line) {
    if (firstPass_) walker_.line(line);
    if (line.kind == PhraseLine::Kind::section) {
      close();
      open(line);
    } else if (line.kind == PhraseLine::Kind::key) {
      if (!open_) {
        if (firstPass_) walker_.keyOutsideSections(line);
      } else {
        ++open_->section.keyCount;
        if (open_->used) tellKey(line, false);
      }
    }
  }

  void open(const PhraseLine& line) {
    Open& o = open_.emplace(Open{Section{}, false, false, nullptr, std::nullopt});
    Section& s = o.section;
    s.start = line.start;
    s.lineNumber = line.number;
    s.name = file_.text(line.name);
    s.afterBracket = file_.text(line.afterBracket);
    s.number = sectionNumberOf(s.name);
    o.entry = s.number && *s.number <= UINT32_MAX ? file_.numbered(static_cast<std::int64_t>(*s.number)) : nullptr;
    if (o.entry) {
      // Settled by the table: the first section of the number counts.
      o.toldNow = firstPass_;
      s.countingStart = o.entry->header;
    } else {
      seen_ = line.start;
      seenName_ = s.name;
      const FirstOccurrences::Answer answer = names_.see(line.start, hashIgnoringCase(s.name));
      o.toldNow = answer.kind != FirstOccurrences::Answer::Kind::none;
      s.countingStart = answer.first;
    }
    o.used = o.toldNow && s.counts() && s.number && *s.number <= file_.sectionCount();
    if (o.used && o.entry) s.fragmentCount = o.entry->fragmentCount;
  }

  // A key of a used section; when `pastTheGapOnly`, only if it is a key "pN" past the last fragment.
  void tellKey(const PhraseLine& line, bool pastTheGapOnly) {
    Open& o = *open_;
    Key key;
    key.start = line.start;
    key.lineNumber = line.number;
    key.name = file_.text(line.name);
    key.value = file_.text(line.value);
    key.used = usedValue(key.value, file_.encoding());
    key.fragmentNumber = fragmentNumberOf(key.name);
    const std::uint32_t fragments = o.section.fragmentCount;
    if (key.fragmentNumber && *key.fragmentNumber >= 1 && *key.fragmentNumber <= fragments) {
      if (pastTheGapOnly) return;
      key.countingStart = file_.fragmentLines_[o.entry->firstFragment + *key.fragmentNumber - 1];
    } else if (key.fragmentNumber) {
      // Past the last fragment: the first key of each number counts.
      const FirstOccurrences::Answer answer = pastTheGap().see(line.start, *key.fragmentNumber);
      if (answer.kind == FirstOccurrences::Answer::Kind::none) return;  // told in another pass
      key.countingStart = answer.first;
    } else if (pastTheGapOnly) {
      return;
    }
    walker_.usedKey(o.section, key);
  }

  FirstOccurrences& pastTheGap() {
    std::optional<FirstOccurrences>& table = open_->pastTheGap;
    if (!table) {
      const auto numberAt = [this](std::uint32_t line) {
        return fragmentNumberOf(file_.text(readLine(file_.bytes(), line, 0).name));
      };
      table.emplace([numberAt](std::uint32_t a, std::uint32_t b) { return numberAt(a) == numberAt(b); },
                    [numberAt](std::uint32_t line) { return *numberAt(line); }, namesAtOnce_);
    }
    return *table;
  }

  void close() {
    if (!open_) return;
    Open& o = *open_;
    // The keys past the gap that a table too small left for more passes over the section's keys.
    while (o.pastTheGap && o.pastTheGap->nextPass()) {
      file_.forEachKeyOf(o.section.start, o.section.lineNumber, [this](const PhraseLine& line) { tellKey(line, true); });
    }
    if (o.toldNow) walker_.section(o.section);
  }

  const IniDocument& file_;
  Walker& walker_;
  const std::size_t namesAtOnce_;
  std::uint32_t seen_ = kNone;  // the header being seen, whose name is at hand
  std::string_view seenName_;
  FirstOccurrences names_;  // of the sections the table does not settle
  bool firstPass_ = true;
  std::optional<Open> open_;
};

void IniDocument::walk(Walker& walker, std::size_t namesAtOnce) const { Walk(*this, walker, namesAtOnce).run(); }

}  // namespace jactomat
