// Feeds arbitrary bytes to the phrase-file reader and to every lookup and conversion made on what it
// reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ini_document.h"
#include "names.h"
#include "text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jactomat;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const IniDocument doc = IniDocument::parse(bytes);
  const LineIndex lines(doc.bytes());

  const std::uint32_t sections = doc.consecutiveSectionCount();
  for (std::uint32_t s = 1; s <= sections + 1; ++s) {
    const std::string section = sectionName(s);
    const std::uint32_t fragments = doc.fragmentCount(section);
    for (std::uint32_t k = 1; k <= fragments; ++k) {
      const auto fragment = doc.fragment(section, k);
      if (fragment.size() > IniDocument::kMaxValueBytes) __builtin_trap();
      (void)phraseTextToUtf8(fragment);
    }
    (void)doc.value(section, fragmentKey(fragments + 1));
  }
  for (const auto& section : doc.sections()) {
    const auto name = doc.text(section.name);
    if (!doc.sectionExists(name) && section.keyCount > 0 && section.countsAs == &section - doc.sections().data()) {
      __builtin_trap();
    }
    (void)lines.lineOf(section.lineStart);
  }
  for (const auto& key : doc.keys()) {
    (void)doc.cutValue(key);
    (void)lines.lineOf(key.lineStart);
  }
  (void)utf8ToWindows1252(bytes);
  (void)windows1252ToUtf8(bytes);
  return 0;
}
