// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A phrase file as a tool that reports on it sees it: each section header and key in file order, with
// what the program makes of it (which of two of the same name counts, how many fragments a section
// gives, what part of a value reaches a text, how the characters are read), the lines the program
// passes over, and line numbers. It is the program's own reading of the file, so a report built on it
// never restates a rule.
//
// It keeps no more than the program does (the file's bytes and the table of the sections the program
// uses), so that a report on a hostile file of any size needs little more memory than the file: what it
// says line by line comes from a walk through the file (walk()).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "first_occurrences.h"
#include "ini_document.h"
#include "line_numbers.h"
#include "phrase_syntax.h"
#include "text_encoding.h"

namespace jactomat {

class PhraseReport {
 public:
  // Reads the file's bytes as the program does.
  explicit PhraseReport(std::string bytes);

  std::string_view bytes() const { return document_.bytes(); }
  // The bytes past the byte-order mark.
  std::string_view body() const { return bytes().substr(byteOrderMarkLength(bytes())); }
  bool hasByteOrderMark() const { return byteOrderMarkLength(bytes()) != 0; }
  TextEncoding encoding() const { return document_.encoding(); }
  // Bytes of the file as the window shows them (UTF-8).
  std::string shown(std::string_view fileBytes) const { return document_.shown(fileBytes); }

  // 1-based number of the line that holds the byte at `offset`.
  std::uint32_t lineOf(std::size_t offset) const { return lines_.lineOf(offset); }
  // Start of the line that holds the byte at `offset`.
  std::uint32_t lineStartOf(std::size_t offset) const;
  // The line that starts at `start`, read by the program's rules.
  PhraseLine lineAt(std::uint32_t start) const { return readPhraseLine(bytes(), start); }
  // The line that holds the byte at `offset`.
  PhraseLine lineHolding(std::size_t offset) const { return lineAt(lineStartOf(offset)); }

  struct Section {
    std::uint32_t start = 0;                // of its header line
    std::string_view name;                  // the file's bytes
    std::string_view afterBracket;          // what follows "]" on its line, blanks dropped
    std::optional<std::uint64_t> number;    // N when the name is "Section N"
    std::uint32_t countingStart = 0;        // header line of the section of this name that counts
    std::uint32_t keyCount = 0;
    std::uint32_t fragmentCount = 0;        // consecutive "p1", "p2", ...; 0 when the section does not count
    // The program's table of the section's fragments, when it counts and the program keeps one.
    const IniDocument::NumberedSection* table = nullptr;
    bool counts() const { return countingStart == start; }
  };
  struct Key {
    std::uint32_t start = 0;                        // of its line
    std::string_view name;                          // the file's bytes
    std::string_view value;                         // whole, as written (quotes dropped)
    std::string_view used;                          // the part of it that reaches a text
    std::optional<std::uint64_t> fragmentNumber;    // N when the name is "pN"
    // For "pN" with N up to the section's fragment count: line start of the key of that name that
    // counts (its own when it does). Other keys are never read under their name.
    std::optional<std::uint32_t> countingStart;
  };

  // What a walk through the file tells, line by line.
  class Walker {
   public:
    // Each section header, once the lines under it are passed. In file order, except in a file of more
    // distinct section names than `nameCapacity`: some then come after the walk, in later passes.
    virtual void section(const Section&) {}
    // Each key of the sections the program uses ("Section 1" to "Section N", N = sectionCount(), those
    // that count), in file order, before that section's own call.
    virtual void usedKey(const Section&, const Key&) {}
    // Each line that is neither blank, comment, section nor key, in file order.
    virtual void ignoredLine(const PhraseLine&) {}
    // Each key line before the first section, which belongs to none, in file order.
    virtual void keyBeforeSections(const PhraseLine&) {}

   protected:
    ~Walker() = default;
  };
  // One walk through the file; memory: a table of at most `nameCapacity` section names.
  void walk(Walker& walker, std::size_t nameCapacity = FirstOccurrences::kDefaultCapacity) const;

  // The sections of the file, in file order; section(i) is quickest right after section(i - 1).
  std::uint32_t headerCount() const { return document_.headerCount_; }
  Section section(std::uint32_t index) const;
  // The section of that name that counts.
  std::optional<Section> findSection(std::string_view name) const;
  // Key `i` (from 0 to keyCount - 1) of a section, in file order; quickest right after key i - 1.
  Key key(const Section& section, std::uint32_t i) const;
  // The keys of a section, in file order.
  void forEachKey(const Section& section, const std::function<void(const Key&)>& f) const;
  // Fragment "pN" of a section that counts, 1 <= N <= fragmentCount.
  Key fragment(const Section& section, std::uint32_t number) const;
  // Consecutive sections "Section 1", "Section 2", ...: what the program counts when it starts.
  std::uint32_t sectionCount() const { return document_.consecutiveSectionCount(); }

 private:
  using Found = IniDocument::Found;
  static constexpr std::uint32_t kNone = IniDocument::kNone;

  // The section whose header starts at `header`, holding `keyCount` keys, whose name's counting section
  // starts at `countingStart`.
  Section sectionAt(std::uint32_t header, std::uint32_t keyCount, std::uint32_t countingStart) const;
  // The table entry of a section, when it has one.
  const IniDocument::NumberedSection* entryOf(std::string_view name) const;
  std::uint32_t countingStartOf(std::string_view name) const;
  Found found(const Section& section) const;
  // The key on `line`, its fragment number and counting key not yet told.
  Key keyOn(const PhraseLine& line) const;
  Key keyAt(const PhraseLine& line, const Section& owner) const;
  Key keyAt(const PhraseLine& line, const Section& owner, const Found& where) const;
  // The key on `line`, which is fragment "p<number>" of a section that counts.
  Key fragmentAt(const PhraseLine& line, std::uint32_t number) const;
  std::uint32_t nextHeader(std::uint32_t from) const;  // first header line at or after `from`, or kNone

  IniDocument document_;
  LineNumbers lines_;
  // Where section() and key() stopped, to go on from there.
  mutable struct {
    std::uint32_t index = kNone;
    std::uint32_t header = 0;
  } sectionCursor_;
  mutable struct {
    std::uint32_t section = kNone;
    std::uint32_t index = 0;
    std::uint32_t line = 0;
  } keyCursor_;
};

}  // namespace jactomat
