#pragma once
// The phrase file of a folder as the generator sees it: every lookup answers from the file as it is at
// that moment. The parsed file is kept and read again only when the file on disk changed (another
// file, size, modification or change time); a missing, unreadable or non-regular file reads as a file
// without sections.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ini_document.h"
#include "names.h"

namespace jactomat {

class PhraseFile {
 public:
  enum class Caching {
    keepParsed,       // re-read only when the file changed
    readEveryLookup,  // read and parse the file for every single lookup
  };

  explicit PhraseFile(std::filesystem::path folder, Caching caching = Caching::keepParsed,
                      std::string fileName = std::string(kPhraseFileName));

  bool sectionExists(std::string_view section);
  bool keyExists(std::string_view section, std::string_view key);
  std::string readValue(std::string_view section, std::string_view key, std::string_view fallback);

  // Consecutive keys "p1", "p2", ... of the section.
  std::uint32_t fragmentCount(std::string_view section);
  // Consecutive sections "Section 1", "Section 2", ...
  std::uint32_t sectionCount();

  // One part of a text: counts the section's fragments, lets `choose` pick a number from that count,
  // and reads that fragment ("erreur" when it is missing). Looks at the file once.
  std::string pickFragment(std::string_view section, const std::function<std::int64_t(std::uint32_t)>& choose);

  // The file's content now.
  std::shared_ptr<const IniDocument> document();

  // Reads and parses a file once, with no caching: what a tool that reports on one file uses.
  static IniDocument load(const std::filesystem::path& path);

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Identity&) const = default;
  };

  std::filesystem::path locate(struct stat& st) const;

  std::filesystem::path folder_;
  std::string fileName_;
  std::filesystem::path exactPath_;
  Caching caching_;
  std::shared_ptr<const IniDocument> cached_;
  Identity cachedIdentity_;
  std::filesystem::path cachedPath_;
  bool haveCache_ = false;
};

}  // namespace jactomat
