#pragma once
// A phrase file parsed from its bytes: sections, their keys and values, with the lookups the
// generator makes. Names and values are ranges of the file's own bytes, so a parsed file costs little
// more memory than the file. Bytes are never decoded.
//
// Reading rules: lines end with CR LF, LF or CR; blanks (space, tab) around a line, a section name, a
// key name and a value are ignored; a line starting with ';' is a comment; "[name]" starts a section
// (up to the first ']', or the end of the line); "name=value" is a key (split at the first '='); one
// pair of matching quotes around a value is dropped; names match without regard to letter case, and
// the first of two sections or keys of the same name is the one that counts; a leading UTF-8 byte-order
// mark is skipped; a value gives at most its first kMaxValueBytes bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jactomat {

class IniDocument {
 public:
  static constexpr std::size_t kMaxValueBytes = 2047;
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Offsets and lengths are in bytes from the start of the file (byte-order mark included).
  struct Range {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Key {
    Range name;
    Range value;  // whole value, before the kMaxValueBytes cut
    std::uint32_t lineStart = 0;
  };
  struct Section {
    Range name;
    std::uint32_t lineStart = 0;
    std::uint32_t firstKey = 0;  // index into keys()
    std::uint32_t keyCount = 0;
    std::uint32_t firstFragment = 0;  // index into the table of "p1", "p2", ... keys
    std::uint32_t fragmentCount = 0;  // consecutive keys "p1" ... "pN" present
    std::uint32_t countsAs = 0;  // index of the section of this name that counts (itself when first)
  };

  IniDocument();  // a file without sections
  static IniDocument parse(std::string bytes);

  // The three lookups, on the section of that name that counts.
  bool sectionExists(std::string_view section) const;  // it holds at least one key
  bool keyExists(std::string_view section, std::string_view key) const;
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

  // Number of consecutive keys "p1", "p2", ... in the section; 0 for a missing section.
  std::uint32_t fragmentCount(std::string_view section) const;
  // Value of "pN", 1 <= N <= fragmentCount(section).
  std::string_view fragment(std::string_view section, std::uint32_t number) const;
  // Number of consecutive sections "Section 1", "Section 2", ... that exist.
  std::uint32_t consecutiveSectionCount() const;

  // The whole file, for tools that report on it.
  std::string_view bytes() const { return *bytes_; }
  bool hasByteOrderMark() const { return hasByteOrderMark_; }
  const std::vector<Section>& sections() const { return sections_; }
  const std::vector<Key>& keys() const { return keys_; }
  // Start offsets of the lines that are neither blank, comment, section nor key (a line without '=',
  // or with nothing before it).
  const std::vector<std::uint32_t>& unrecognisedLines() const { return unrecognisedLines_; }
  // Start offsets of key lines that stand before the first section and belong to none.
  const std::vector<std::uint32_t>& keysOutsideSections() const { return keysOutsideSections_; }
  std::string_view text(Range r) const { return bytes().substr(r.offset, r.length); }
  std::string_view cutValue(const Key& key) const;
  // Index of the section of this name that counts, or kNone.
  std::uint32_t findSection(std::string_view name) const;
  // Index into keys() of the key of this name that counts in that section, or kNone.
  std::uint32_t findKey(std::uint32_t section, std::string_view name) const;

 private:
  void buildSectionIndex();
  void buildFragmentTables();

  std::unique_ptr<const std::string> bytes_;
  bool hasByteOrderMark_ = false;
  std::vector<Section> sections_;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> fragmentKeys_;  // per section, the key index of p1, p2, ...
  std::vector<std::uint32_t> sectionSlots_;  // open-addressing hash table of first sections
  std::vector<std::uint32_t> unrecognisedLines_;
  std::vector<std::uint32_t> keysOutsideSections_;
};

// Turns byte offsets into 1-based line numbers, with the reader's line-end rules.
class LineIndex {
 public:
  explicit LineIndex(std::string_view bytes);
  std::uint32_t lineOf(std::uint32_t offset) const;

 private:
  std::vector<std::uint32_t> starts_;
};

}  // namespace jactomat
