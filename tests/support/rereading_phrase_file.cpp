// SPDX-License-Identifier: GPL-3.0-or-later
#include "rereading_phrase_file.h"

#include "core/file_lookup.h"
#include "core/names.h"
#include "core/runtime_random.h"
#include "core/whole_file.h"

namespace jactomat::testing {

// Keeps only the folder's path: read() looks for the phrase file, loads it whole and parses it for
// each question, so a change on disk shows in the next answer. text() combines these lookups, with
// one reading for each key test and one more for the drawn value.
RereadingPhraseFile::RereadingPhraseFile(std::filesystem::path folder) : folder_(std::move(folder)) {}

PlainReading RereadingPhraseFile::read() const {
  WholeFile file = readWholeFile(findIgnoringCase(folder_, kPhraseFileName));
  // A file that cannot be read becomes an empty document, in which lookups find nothing.
  return PlainReading(file.failure == WholeFile::Failure::none ? std::move(file.bytes) : std::string());
}

std::string RereadingPhraseFile::readValue(std::string_view section, std::string_view key, std::string_view fallback) const {
  // Copied into a string before the temporary reading, whose bytes the view points into, is
  // destroyed.
  return std::string(read().value(section, key).value_or(fallback));
}

std::uint32_t RereadingPhraseFile::fragmentCount(std::string_view section) const {
  std::uint32_t count = 0;
  while (keyExists(section, fragmentKey(count + 1))) ++count;
  return count;
}

std::uint32_t RereadingPhraseFile::sectionCount() const {
  std::uint32_t count = 0;
  while (sectionExists(sectionName(count + 1))) ++count;
  return count;
}

std::string RereadingPhraseFile::text(std::int32_t count, std::uint32_t seed) const {
  RuntimeRandom random;
  random.reseed(seed);
  std::string text;
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string section = sectionName(i);
    const std::int64_t chosen = random.rangeDraw(1, std::int64_t{fragmentCount(section)} + 1);
    // Kept in a variable because value is a view into its bytes.
    const PlainReading file = read();
    const auto value = file.value(section, fragmentKey(chosen));
    text += ' ';
    text += value ? file.file().shown(*value) : std::string(kMissingFragment);
  }
  return text;
}

}  // namespace jactomat::testing
