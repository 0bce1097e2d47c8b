// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A phrase file read from its bytes, with the lookups the generator makes. The lines are read by the rules
// of phrase_syntax.h; names match without regard to letter case, and the first of two sections or keys of
// the same name is the one that counts. The file's encoding is decided once, when it is read.
//
// The generator only ever asks for "Section N" and its keys "pN", so that is all this keeps besides the
// file's bytes: for each number N, the first "Section N" if it holds a key, and the lines of its keys p1 to
// pK. A file costs its size and little more, whatever it holds (keys that are never read, sections without
// keys, millions of tiny sections). Any other name is looked up by reading the file's lines again.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fragment_source.h"
#include "phrase_syntax.h"
#include "text_encoding.h"

namespace jactomat {

class IniDocument final : public FragmentSource {
 public:
  IniDocument();  // a file without sections
  // Reads `bytes`; a file of 4 GiB or more reads as a file without sections (offsets are 32-bit).
  static IniDocument parse(std::string bytes);

  TextEncoding encoding() const { return encoding_; }
  // Bytes of the file as the window shows them (UTF-8).
  std::string shown(std::string_view fileBytes) const { return toUtf8(fileBytes, encoding_); }

  // The three lookups, on the section of that name that counts.
  bool sectionExists(std::string_view section) const;  // it holds at least one key
  bool keyExists(std::string_view section, std::string_view key) const;
  // The part of the key's value that reaches a text, as the file's bytes.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

  // Number of consecutive keys "p1", "p2", ... in the section; 0 for a missing section.
  std::uint32_t fragmentCount(std::string_view section) const;
  // Value of "pN", 1 <= N <= fragmentCount(section), as the file's bytes.
  std::string_view fragment(std::string_view section, std::uint32_t number) const;
  // Number of consecutive sections "Section 1", "Section 2", ... that exist.
  std::uint32_t consecutiveSectionCount() const;

  std::uint32_t sectionCount() override { return consecutiveSectionCount(); }
  std::string pickFragment(std::string_view section, const Choose& choose) override;

 private:
  friend class PhraseReport;  // the view a report takes of the file

  static constexpr std::uint32_t kNone = UINT32_MAX;
  // The first section "Section N" of its number, when it holds a key.
  struct NumberedSection {
    std::uint32_t number = 0;
    std::uint32_t header = 0;  // start of its header line
    std::uint32_t keyCount = 0;
    std::uint32_t firstFragment = 0;  // index into fragmentLines_
    std::uint32_t fragmentCount = 0;  // consecutive keys "p1" ... "pN" present
  };
  // A section looked up by name: the header line of the one that counts, and its entry when it has one.
  struct Found {
    std::uint32_t header = kNone;
    const NumberedSection* numbered = nullptr;
    bool exists() const { return header != kNone; }
  };

  std::string_view bytes() const { return *bytes_; }
  std::uint32_t bodyStart() const { return static_cast<std::uint32_t>(byteOrderMarkLength(bytes())); }
  std::string_view text(ByteRange r) const { return r.in(bytes()); }
  PhraseLine lineAt(std::uint32_t start) const { return readPhraseLine(bytes(), start); }
  // The part of a key line's value that reaches a text.
  std::string_view usedValue(const PhraseLine& key) const;

  // The number N of a name the table answers for ("Section N", N < 2^32), if it is one.
  static std::optional<std::uint32_t> tableNumber(std::string_view sectionName);
  const NumberedSection* numbered(std::uint32_t number) const;
  Found find(std::string_view section) const;
  std::uint32_t firstHeaderNamed(std::string_view name) const;  // read from the lines; kNone when none
  // Calls f(line) for each key line of the section whose header starts at `header`, in file order, until f
  // returns false.
  template <typename F>
  void forEachKeyLine(std::uint32_t header, F f) const {
    const std::string_view s = bytes();
    for (std::uint32_t pos = lineAt(header).next; pos < s.size();) {
      const PhraseLine line = readPhraseLine(s, pos);
      pos = line.next;
      if (line.kind == PhraseLine::Kind::section) return;
      if (line.kind == PhraseLine::Kind::key && !f(line)) return;
    }
  }
  bool holdsAKey(std::uint32_t header) const;
  std::uint32_t keyCountOf(std::uint32_t header) const;
  // The line of the key of that name that counts, or kNone.
  std::uint32_t keyLine(const Found& section, std::string_view key) const;
  // Consecutive keys "p1" ... of a section, and the line of "pN" among them (kNone past them).
  std::uint32_t fragmentCount(const Found& section) const;
  std::uint32_t countFragments(std::uint32_t header) const;
  std::uint32_t countFragments(std::uint32_t header, std::uint32_t keyCount) const;
  std::uint32_t fragmentLine(const Found& section, std::uint32_t number) const;
  // The lines of p1 ... pK of a section of the table.
  std::span<const std::uint32_t> fragmentLines(const NumberedSection& section) const {
    return std::span(fragmentLines_).subspan(section.firstFragment, section.fragmentCount);
  }
  // Appends to fragmentLines_ the lines of p1 ... pK of the section, keys in any order; returns K.
  std::uint32_t tableFragments(std::uint32_t header, std::uint32_t keyCount);

  std::unique_ptr<const std::string> bytes_;
  TextEncoding encoding_ = TextEncoding::utf8;
  std::uint32_t headerCount_ = 0;
  std::vector<NumberedSection> numbered_;    // by number
  std::vector<std::uint32_t> fragmentLines_;  // per entry of numbered_, the line starts of p1, p2, ...
};

}  // namespace jactomat
