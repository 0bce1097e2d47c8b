#include "phrase_file.h"

#include <sys/stat.h>

#include <utility>

#include "file_lookup.h"
#include "whole_file.h"

namespace jactomat {
namespace {

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

template <typename Identity>
Identity identityOf(const struct stat& st) {
  return Identity{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Reads and parses the file; `st` receives what is known of it (all zero when it is missing). A file
// that is there but unreadable still gets its `st`, so that it is read again once it changes.
IniDocument readAndParse(const std::filesystem::path& path, struct stat& st) {
  WholeFile file = readWholeFile(path);
  st = file.status;
  if (file.failure != WholeFile::Failure::none) return IniDocument();
  return IniDocument::parse(std::move(file.bytes));
}

}  // namespace

PhraseFile::PhraseFile(std::filesystem::path folder, Caching caching, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)), exactPath_(folder_ / fileName_), caching_(caching) {}

std::filesystem::path PhraseFile::locate(struct stat& st) const {
  if (::stat(exactPath_.c_str(), &st) == 0) return exactPath_;
  std::filesystem::path path = findIgnoringCase(folder_, fileName_);
  if (::stat(path.c_str(), &st) != 0) st = {};
  return path;
}

std::shared_ptr<const IniDocument> PhraseFile::document() {
  struct stat st {};
  const std::filesystem::path path = locate(st);
  if (caching_ == Caching::keepParsed && haveCache_ && identityOf<Identity>(st) == cachedIdentity_ &&
      path == cachedPath_) {
    return cached_;
  }
  cached_ = std::make_shared<const IniDocument>(readAndParse(path, st));
  cachedIdentity_ = identityOf<Identity>(st);
  cachedPath_ = path;
  haveCache_ = true;
  return cached_;
}

IniDocument PhraseFile::load(const std::filesystem::path& path) {
  struct stat st {};
  return readAndParse(path, st);
}

bool PhraseFile::sectionExists(std::string_view section) { return document()->sectionExists(section); }

bool PhraseFile::keyExists(std::string_view section, std::string_view key) {
  return document()->keyExists(section, key);
}

std::string PhraseFile::readValue(std::string_view section, std::string_view key, std::string_view fallback) {
  const auto doc = document();
  return std::string(doc->value(section, key).value_or(fallback));
}

std::uint32_t PhraseFile::fragmentCount(std::string_view section) {
  if (caching_ == Caching::keepParsed) return document()->fragmentCount(section);
  std::uint32_t count = 0;
  while (keyExists(section, fragmentKey(count + 1))) ++count;
  return count;
}

std::string PhraseFile::pickFragment(std::string_view section,
                                     const std::function<std::int64_t(std::uint32_t)>& choose) {
  if (caching_ == Caching::readEveryLookup) {
    return readValue(section, fragmentKey(choose(fragmentCount(section))), kMissingFragment);
  }
  const auto doc = document();
  const std::uint32_t count = doc->fragmentCount(section);
  const std::int64_t chosen = choose(count);
  if (chosen < 1 || chosen > count) return std::string(kMissingFragment);
  return std::string(doc->fragment(section, static_cast<std::uint32_t>(chosen)));
}

std::uint32_t PhraseFile::sectionCount() {
  if (caching_ == Caching::keepParsed) return document()->consecutiveSectionCount();
  std::uint32_t count = 0;
  while (sectionExists(sectionName(count + 1))) ++count;
  return count;
}

}  // namespace jactomat
