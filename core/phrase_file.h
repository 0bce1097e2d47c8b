// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phrase file of a folder as the generator sees it: each look answers from the file as it is at
// that moment. The file read is kept and read again only when the file on disk changed (another file,
// size, modification or change time); a missing, unreadable or non-regular file reads as a file without
// sections.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "file_lookup.h"
#include "ini_document.h"
#include "phrase_source.h"
#include "system_calls.h"

namespace jactomat {

class PhraseFile final : public PhraseSource {
 public:
  // The file "jactomat.ini" of `folder` (an empty path is the current folder), or the same name in
  // other letter case.
  explicit PhraseFile(const std::filesystem::path& folder, SystemCalls& system = realSystemCalls());

  // Looks at the file once, and reads it when it changed.
  std::shared_ptr<const IniDocument> current() override;

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const Identity&) const = default;
  };
  static Identity identityOf(const struct stat& status);

  std::filesystem::path exactPath_;
  SystemCalls& system_;
  std::shared_ptr<const IniDocument> cached_;
  Identity cachedIdentity_;
  std::filesystem::path cachedPath_;
};

}  // namespace jactomat
