#include "phrase_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "file_lookup.h"

namespace jactomat {
namespace {

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

template <typename Identity>
Identity identityOf(const struct stat& st) {
  return Identity{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// The whole content of a regular file; nullopt when it cannot be read or is not a regular file.
std::optional<std::string> readRegularFile(int fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return bytes;
}

// Reads and parses the file; `st` receives what is known of it (all zero when it is missing). A file
// that is there but unreadable still gets its `st`, so that it is read again once it changes.
IniDocument readAndParse(const std::filesystem::path& path, struct stat& st) {
  st = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (::stat(path.c_str(), &st) != 0) st = {};
    return IniDocument();
  }
  IniDocument parsed;
  if (::fstat(fd, &st) == 0) {
    if (auto bytes = readRegularFile(fd, st)) parsed = IniDocument::parse(std::move(*bytes));
  } else {
    st = {};
  }
  ::close(fd);
  return parsed;
}

}  // namespace

PhraseFile::PhraseFile(std::filesystem::path folder, Caching caching, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)), exactPath_(folder_ / fileName_), caching_(caching) {}

std::filesystem::path PhraseFile::location() const { return findIgnoringCase(folder_, fileName_); }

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
