// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A phrase file read from its bytes: the program's one reader, which the window and the checker share.
// It cuts the file into lines by the rules of phrase_syntax.h, and says what the program makes of them:
// names match without regard to letter case; of two sections or two keys of the same name, the first in
// the file counts; a section exists when the one that counts holds a key. The file's encoding is decided
// once, when it is read.
//
// It keeps the file's bytes and, for the sections "Section N" that give fragments, the lines of their
// fragments p1 ... pK, so that a file costs its size and little more, whatever it holds. Everything else
// is read from the lines again, through the walks below:
// - forEachLine(): each line in file order, with its number;
// - forEachFragment(): the fragments of a section the generator draws from, with their line numbers;
// - walk(): each section header and each key of the used sections, with what the program makes of them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "first_occurrences.h"
#include "phrase_syntax.h"
#include "text_encoding.h"

namespace jactomat {

class IniDocument final {
 public:
  IniDocument();  // a file without sections
  // Reads `bytes`; a file of 4 GiB or more reads as a file without sections (offsets are 32-bit).
  static IniDocument parse(std::string bytes);

  std::string_view bytes() const { return *bytes_; }
  // Where the first line starts: past the byte-order mark.
  std::uint32_t bodyStart() const { return static_cast<std::uint32_t>(byteOrderMarkLength(bytes())); }
  std::string_view body() const { return bytes().substr(bodyStart()); }
  bool hasByteOrderMark() const { return bodyStart() != 0; }
  TextEncoding encoding() const { return encoding_; }
  // Bytes of the file as the window shows them (UTF-8).
  std::string shown(std::string_view fileBytes) const { return toUtf8(fileBytes, encoding_); }

  // What the generator asks for. The sections "Section 1", "Section 2", ... that exist in a row:
  std::uint32_t sectionCount() const { return sectionCount_; }
  // The consecutive keys "p1", "p2", ... of "Section <section>"; 0 when that section does not exist.
  std::uint32_t fragmentCount(std::int64_t section) const;
  // The part of the value of "p<number>" that reaches a text (1 <= number <= fragmentCount(section)), as
  // the file's bytes.
  std::string_view fragment(std::int64_t section, std::uint32_t number) const;

  // Calls f(const PhraseLine&) for each line from the first, in file order; f may return false to stop.
  template <typename F>
  void forEachLine(F&& f) const {
    forEachLineFrom(bodyStart(), 1, std::forward<F>(f));
  }
  // The same from the line that starts at `start`, whose number is `number`.
  template <typename F>
  void forEachLineFrom(std::uint32_t start, std::uint32_t number, F&& f) const {
    const std::string_view s = bytes();
    for (std::uint32_t pos = start; pos < s.size(); ++number) {
      const PhraseLine line = readLine(s, pos, number);
      pos = line.next;
      if constexpr (std::is_same_v<std::invoke_result_t<F&, const PhraseLine&>, bool>) {
        if (!f(line)) return;
      } else {
        f(line);
      }
    }
  }
  // The number of the line that holds the byte at `offset` (the last line for an offset past the end).
  std::uint32_t lineNumberOf(std::uint32_t offset) const;
  // The header line of the section of that name that counts, if there is one.
  std::optional<PhraseLine> countingHeader(std::string_view sectionName) const;

  // A fragment "pN" of a section the generator draws from.
  struct Fragment {
    std::uint32_t number = 0;     // N
    std::string_view text;        // the file's bytes that reach a text (see shown())
    std::uint32_t start = 0;      // of its line
    std::uint32_t lineNumber = 0;
  };
  // Calls f for each fragment p1 ... pK of "Section <section>", in file order.
  void forEachFragment(std::int64_t section, const std::function<void(const Fragment&)>& f) const;

  // A section header, and what the program makes of the section.
  struct Section {
    std::uint32_t start = 0;  // of its header line
    std::uint32_t lineNumber = 0;
    std::string_view name;                // the file's bytes
    std::string_view afterBracket;        // what follows "]" on its line, blanks dropped
    std::optional<std::uint64_t> number;  // N when the name is "Section N"
    std::uint32_t keyCount = 0;
    std::uint32_t countingStart = 0;  // header line of the section of this name that counts
    std::uint32_t fragmentCount = 0;  // of a used section: its consecutive keys "p1", "p2", ...; 0 otherwise
    bool counts() const { return countingStart == start; }
  };
  // A key of a section the generator draws from.
  struct Key {
    std::uint32_t start = 0;  // of its line
    std::uint32_t lineNumber = 0;
    std::string_view name;                        // the file's bytes
    std::string_view value;                       // whole, as written (quotes dropped)
    std::string_view used;                        // the part of it that reaches a text
    std::optional<std::uint64_t> fragmentNumber;  // N when the name is "pN"
    // For "pN": the line start of the first key of that name in the section, which is the one that
    // counts (its own when it is). Other keys are never read under their name.
    std::optional<std::uint32_t> countingStart;
  };

  // What a walk through the file tells.
  class Walker {
   public:
    // Each line, in file order.
    virtual void line(const PhraseLine&) {}
    // Each key line before the first section header, which belongs to no section.
    virtual void keyOutsideSections(const PhraseLine&) {}
    // Each key of the sections the generator draws from ("Section 1" to "Section N", N = sectionCount(),
    // those that count), before that section's own call (its keyCount then counts the keys met so far).
    virtual void usedKey(const Section&, const Key&) {}
    // Each section header, once the lines under it are passed.
    virtual void section(const Section&) {}

   protected:
    ~Walker() = default;
  };
  // One walk through the file, telling each line, key and section once. Its memory: a table of at most
  // `namesAtOnce` names. A file of more distinct section names (or of more keys "pN" past a section's
  // last fragment) is walked again for the others: line() and keyOutsideSections() are told in file
  // order, and so is everything else in a file of fewer names; the sections (with their keys) and the
  // keys past a gap that a table too small leaves for later are told at the end of the walk, or of their
  // section.
  void walk(Walker& walker, std::size_t namesAtOnce = FirstOccurrences::kDefaultCapacity) const;

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // A section "Section N" that counts and gives fragments.
  struct Numbered {
    std::uint32_t number = 0;
    std::uint32_t header = 0;         // start of its header line
    std::uint32_t firstFragment = 0;  // into fragmentLines_
    std::uint32_t fragmentCount = 0;
  };
  // A line met while reading, for lineNumberOf().
  struct LineMark {
    std::uint32_t start = 0;
    std::uint32_t number = 0;
  };
  class Walk;

  // The line that starts at `start` (bodyStart() or the `next` of a line before it).
  static PhraseLine readLine(std::string_view bytes, std::uint32_t start, std::uint32_t number);
  std::string_view text(ByteRange range) const { return range.in(bytes()); }
  const Numbered* numbered(std::int64_t number) const;
  // Appends to fragmentLines_ the lines of p1 ... pK of the section whose header starts at `header` (line
  // `lineNumber`), holding `keyCount` keys in any order; returns K.
  std::uint32_t appendFragmentLines(std::uint32_t header, std::uint32_t lineNumber, std::uint32_t keyCount);
  // Calls f(line) for each key line of the section whose header starts at `header` (line `lineNumber`).
  template <typename F>
  void forEachKeyOf(std::uint32_t header, std::uint32_t lineNumber, F&& f) const {
    forEachLineFrom(header, lineNumber, [&](const PhraseLine& line) {
      if (line.start == header) return true;
      if (line.kind == PhraseLine::Kind::section) return false;
      if (line.kind == PhraseLine::Kind::key) f(line);
      return true;
    });
  }

  std::unique_ptr<const std::string> bytes_;
  TextEncoding encoding_ = TextEncoding::utf8;
  std::uint32_t sectionCount_ = 0;
  std::vector<Numbered> numbered_;           // by number
  std::vector<std::uint32_t> fragmentLines_;  // per entry of numbered_, the line starts of p1, p2, ...
  std::vector<LineMark> lineMarks_;           // a line every few kilobytes
};

}  // namespace jactomat
