#pragma once
// A phrase file read from its bytes, with the lookups the generator makes. Names and values are ranges
// of the file's own bytes, so a read file costs little more memory than the file. The lines are read by
// the rules of phrase_syntax.h; names match without regard to letter case, and the first of two sections
// or keys of the same name is the one that counts. The file's encoding is decided once, when it is read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fragment_source.h"
#include "phrase_syntax.h"
#include "text_encoding.h"

namespace jactomat {

// What the reader records, on request, for a tool that reports on the file: the lines it has no use for.
struct PhraseFileLines {
  std::vector<std::uint32_t> starts;              // of every line, in order
  std::vector<std::uint32_t> ignored;             // of the lines without '=', or with nothing before it
  std::vector<std::uint32_t> keysBeforeSections;  // of the key lines before the first section
};

class IniDocument final : public FragmentSource {
 public:
  IniDocument();  // a file without sections
  // Reads `bytes`; a file of 4 GiB or more reads as a file without sections (offsets are 32-bit). When
  // `lines` is given, it receives what a report on the file needs besides the lookups.
  static IniDocument parse(std::string bytes, PhraseFileLines* lines = nullptr);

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
  struct Key {
    ByteRange name;
    ByteRange value;  // whole
    std::uint32_t lineStart = 0;
  };
  struct Section {
    ByteRange name;
    std::uint32_t lineStart = 0;
    std::uint32_t firstKey = 0;       // index into keys_
    std::uint32_t keyCount = 0;
    std::uint32_t firstFragment = 0;  // index into fragmentKeys_
    std::uint32_t fragmentCount = 0;  // consecutive keys "p1" ... "pN" present
    std::uint32_t countsAs = 0;       // index of the section of this name that counts (itself when first)
  };

  std::string_view bytes() const { return *bytes_; }
  std::string_view text(ByteRange r) const { return r.in(bytes()); }
  std::string_view used(const Key& key) const { return usedValue(text(key.value), encoding_); }
  std::uint32_t findSection(std::string_view name) const;              // index of the one that counts, or kNone
  std::uint32_t findKey(std::uint32_t section, std::string_view name) const;  // index into keys_, or kNone
  std::uint32_t fragmentKeyIndex(const Section& section, std::uint32_t number) const {
    return fragmentKeys_[section.firstFragment + number - 1];
  }
  void buildSectionIndex();
  void buildFragmentTables();

  std::unique_ptr<const std::string> bytes_;
  TextEncoding encoding_ = TextEncoding::utf8;
  std::vector<Section> sections_;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> fragmentKeys_;  // per section, the key index of p1, p2, ...
  // Sections by name, without regard to letter case: index of the first of each name. A hash table of our
  // own, 4 bytes a slot, because a standard map's nodes cost about 56 bytes a section: a file of a
  // million sections parses in 64 MB with it and in 112 MB with std::unordered_map, as fast.
  std::vector<std::uint32_t> sectionSlots_;
};

}  // namespace jactomat
