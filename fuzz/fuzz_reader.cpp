// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the phrase-file reader: its lines, its walks, every lookup the generator makes
// on what it reads, and the texts drawn from it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ini_document.h"
#include "core/text_encoding.h"
#include "core/text_generator.h"

namespace {

struct Fixed final : jactomat::PhraseSource {
  std::shared_ptr<const jactomat::IniDocument> file;
  std::shared_ptr<const jactomat::IniDocument> current() override { return file; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jactomat;
  const auto doc = std::make_shared<const IniDocument>(IniDocument::parse(std::string(reinterpret_cast<const char*>(data), size)));

  // The lines cover the file end to end, numbered in order, and a line number is found from any byte.
  std::uint32_t next = doc->bodyStart();
  std::uint32_t headers = 0;
  doc->forEachLine([&](const PhraseLine& line) {
    if (line.start != next || line.next <= line.start || line.end > line.next) __builtin_trap();
    if (doc->lineNumberOf(line.start) != line.number || doc->lineNumberOf(line.next - 1) != line.number) __builtin_trap();
    next = line.next;
    if (line.kind == PhraseLine::Kind::section) ++headers;
  });
  if (next != size) __builtin_trap();

  // Each fragment is whole characters of at most 2047 bytes, found alike by number and by a walk.
  const std::uint32_t sections = doc->sectionCount();
  for (std::uint32_t s = 1; s <= sections + 1; ++s) {
    const std::uint32_t fragments = doc->fragmentCount(s);
    for (std::uint32_t k = 1; k <= fragments; ++k) {
      const std::string_view fragment = doc->fragment(s, k);
      if (fragment.size() > kMaxValueBytes) __builtin_trap();
      if (doc->encoding() == TextEncoding::utf8 && !isValidUtf8(fragment)) __builtin_trap();  // never half a character
      (void)doc->shown(fragment);
    }
    std::uint32_t told = 0;
    doc->forEachFragment(s, [&](const IniDocument::Fragment& f) {
      ++told;
      if (f.number < 1 || f.number > fragments || doc->fragment(s, f.number) != f.text) __builtin_trap();
    });
    if (told != fragments) __builtin_trap();
  }

  // A walk tells every header once, and the sections used with their keys.
  struct Count final : IniDocument::Walker {
    std::uint32_t sections = 0;
    void section(const IniDocument::Section&) override { ++sections; }
    void usedKey(const IniDocument::Section& section, const IniDocument::Key& key) override {
      if (!section.counts() || (key.fragmentNumber && !key.countingStart) || (key.countingStart && *key.countingStart > key.start)) {
        __builtin_trap();
      }
    }
  } count;
  doc->walk(count, 2);
  if (count.sections != headers) __builtin_trap();

  Fixed file;
  file.file = doc;
  TextGenerator generator(file, [] { return 43'200'000u; });
  (void)generator.generateText(generator.countSections() + 1);
  (void)utf8ToWindows1252(doc->bytes());
  (void)windows1252ToUtf8(doc->bytes());
  return 0;
}
