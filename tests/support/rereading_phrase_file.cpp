// SPDX-License-Identifier: GPL-3.0-or-later
#include "rereading_phrase_file.h"

#include "core/file_lookup.h"
#include "core/names.h"
#include "core/whole_file.h"

namespace jactomat::testing {

RereadingPhraseFile::RereadingPhraseFile(std::filesystem::path folder) : folder_(std::move(folder)) {}

IniDocument RereadingPhraseFile::read() const {
  WholeFile file = readWholeFile(findIgnoringCase(folder_, kPhraseFileName));
  return file.failure == WholeFile::Failure::none ? IniDocument::parse(std::move(file.bytes)) : IniDocument();
}

bool RereadingPhraseFile::sectionExists(std::string_view section) { return read().sectionExists(section); }

bool RereadingPhraseFile::keyExists(std::string_view section, std::string_view key) {
  return read().keyExists(section, key);
}

std::string RereadingPhraseFile::readValue(std::string_view section, std::string_view key, std::string_view fallback) {
  return std::string(read().value(section, key).value_or(fallback));
}

std::uint32_t RereadingPhraseFile::fragmentCount(std::string_view section) {
  std::uint32_t count = 0;
  while (keyExists(section, fragmentKey(count + 1))) ++count;
  return count;
}

std::uint32_t RereadingPhraseFile::sectionCount() {
  std::uint32_t count = 0;
  while (sectionExists(sectionName(count + 1))) ++count;
  return count;
}

std::string RereadingPhraseFile::pickFragment(std::string_view section, const Choose& choose) {
  const std::int64_t chosen = choose(fragmentCount(section));
  const IniDocument file = read();
  const auto value = file.value(section, fragmentKey(chosen));
  return value ? file.shown(*value) : std::string(kMissingFragment);
}

}  // namespace jactomat::testing
