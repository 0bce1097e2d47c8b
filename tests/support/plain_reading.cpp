// SPDX-License-Identifier: GPL-3.0-or-later
#include "plain_reading.h"

#include "core/case_insensitive.h"
#include "core/names.h"

namespace jactomat::testing {

// Answers every lookup by walking the parsed lines afresh; the parsed document is all that is kept
// between calls. header() finds the first header with the wanted name, and sectionExists() and
// value() go on from the line after it, up to the next header. The two counts repeat such a test
// for 1, 2, 3 and so on until one fails.
PlainReading::PlainReading(std::string bytes) : file_(IniDocument::parse(std::move(bytes))) {}

std::optional<PhraseLine> PlainReading::header(std::string_view section) const {
  std::optional<PhraseLine> found;
  file_.forEachLine([&](const PhraseLine& line) {
    if (line.kind == PhraseLine::Kind::section && equalsIgnoringCase(line.name.in(file_.bytes()), section)) found = line;
    return !found;
  });
  return found;
}

bool PlainReading::sectionExists(std::string_view section) const {
  const auto found = header(section);
  if (!found) return false;
  bool any = false;
  file_.forEachLineFrom(found->next, found->number + 1, [&](const PhraseLine& line) {
    any = line.kind == PhraseLine::Kind::key;
    return !any && line.kind != PhraseLine::Kind::section;
  });
  return any;
}

std::optional<std::string_view> PlainReading::value(std::string_view section, std::string_view key) const {
  const auto found = header(section);
  if (!found) return std::nullopt;
  std::optional<std::string_view> value;
  file_.forEachLineFrom(found->next, found->number + 1, [&](const PhraseLine& line) {
    // The walk stops as soon as value is set, so the first of two equal keys wins.
    if (line.kind == PhraseLine::Kind::key && equalsIgnoringCase(line.name.in(file_.bytes()), key)) {
      value = usedValue(line.value.in(file_.bytes()), file_.encoding());
    }
    return !value && line.kind != PhraseLine::Kind::section;
  });
  return value;
}

std::uint32_t PlainReading::fragmentCount(std::string_view section) const {
  // With p1, p2 and p4 in the section the count is 2: the gap at p3 ends it.
  std::uint32_t count = 0;
  while (keyExists(section, fragmentKey(count + 1))) ++count;
  return count;
}

std::uint32_t PlainReading::sectionCount() const {
  std::uint32_t count = 0;
  while (sectionExists(sectionName(count + 1))) ++count;
  return count;
}

}  // namespace jactomat::testing
