#pragma once
// A phrase file as a tool that reports on it sees it: each section header and key in file order, with
// what the program makes of it (which of two of the same name counts, how many fragments a section
// gives, what part of a value reaches a text, how the characters are read), the lines the program
// passes over, and line numbers. It is the program's own reading of the file, so a report built on it
// never restates a rule.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ini_document.h"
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
  std::uint32_t lineOf(std::size_t offset) const;
  // The line that starts at `start`, read by the program's rules.
  PhraseLine lineAt(std::uint32_t start) const { return readPhraseLine(bytes(), start); }
  // The line that holds the byte at `offset`.
  PhraseLine lineHolding(std::size_t offset) const;

  struct Section {
    std::uint32_t index = 0;                // in file order
    std::uint32_t start = 0;                // of its header line
    std::string_view name;                  // the file's bytes
    std::string_view afterBracket;          // what follows "]" on its line, blanks dropped
    std::optional<std::uint64_t> number;    // N when the name is "Section N"
    std::uint32_t countingStart = 0;        // header line of the section of this name that counts
    std::uint32_t keyCount = 0;
    std::uint32_t fragmentCount = 0;        // consecutive "p1", "p2", ...; 0 when the section does not count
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

  // The sections of the file, in file order.
  std::uint32_t headerCount() const { return static_cast<std::uint32_t>(document_.sections_.size()); }
  Section section(std::uint32_t index) const;
  // The section of that name that counts.
  std::optional<Section> findSection(std::string_view name) const;
  // Key `i` (from 0 to keyCount - 1) of a section, in file order.
  Key key(const Section& section, std::uint32_t i) const;
  // Fragment "pN" of a section that counts, 1 <= N <= fragmentCount.
  Key fragment(const Section& section, std::uint32_t number) const;
  // Consecutive sections "Section 1", "Section 2", ...: what the program counts when it starts.
  std::uint32_t sectionCount() const { return document_.consecutiveSectionCount(); }

  // Starts of the lines that are neither blank, comment, section nor key.
  const std::vector<std::uint32_t>& ignoredLines() const { return lines_.ignored; }
  // Starts of the key lines before the first section, which belong to none.
  const std::vector<std::uint32_t>& keysBeforeSections() const { return lines_.keysBeforeSections; }

 private:
  Key keyAt(std::uint32_t index) const;

  PhraseFileLines lines_;
  IniDocument document_;
};

}  // namespace jactomat
