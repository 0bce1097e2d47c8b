// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the phrase-file reader, to every lookup made on what it reads and to the view
// a report takes of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ini_document.h"
#include "core/names.h"
#include "core/phrase_report.h"
#include "core/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jactomat;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::parse(bytes);

  const std::uint32_t sections = doc.consecutiveSectionCount();
  for (std::uint32_t s = 1; s <= sections + 1; ++s) {
    const std::string section = sectionName(s);
    const std::uint32_t fragments = doc.fragmentCount(section);
    for (std::uint32_t k = 1; k <= fragments; ++k) {
      const auto fragment = doc.fragment(section, k);
      if (fragment.size() > kMaxValueBytes) __builtin_trap();
      if (doc.encoding() == TextEncoding::utf8 && !isValidUtf8(fragment)) __builtin_trap();  // never half a character
      (void)doc.shown(fragment);
    }
    (void)doc.value(section, fragmentKey(fragments + 1));
    (void)doc.pickFragment(section, [](std::uint32_t count) { return static_cast<std::int64_t>(count); });
  }

  const PhraseReport report(bytes);
  for (std::uint32_t i = 0; i < report.headerCount(); ++i) {
    const PhraseReport::Section section = report.section(i);
    if (section.counts() && section.keyCount > 0 && !doc.sectionExists(section.name)) __builtin_trap();
    (void)report.lineOf(section.start);
    for (std::uint32_t k = 0; k < section.keyCount; ++k) (void)report.lineOf(report.key(section, k).start);
    for (std::uint32_t n = 1; section.counts() && n <= section.fragmentCount; ++n) (void)report.fragment(section, n);
  }
  for (std::size_t offset = 0; offset < bytes.size(); offset += 97) (void)report.lineHolding(offset);
  (void)utf8ToWindows1252(bytes);
  (void)windows1252ToUtf8(bytes);
  return 0;
}
