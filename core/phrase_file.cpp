// SPDX-License-Identifier: GPL-3.0-or-later
#include "phrase_file.h"

#include <utility>

#include "names.h"
#include "whole_file.h"

namespace jactomat {
namespace {

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

PhraseFile::Identity PhraseFile::identityOf(const struct stat& st) {
  return Identity{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

PhraseFile::PhraseFile(const std::filesystem::path& folder, SystemCalls& system)
    : exactPath_(folder / kPhraseFileName), system_(system) {}

std::shared_ptr<const IniDocument> PhraseFile::current() {
  const FoundFile file = findFile(exactPath_, system_);
  const std::filesystem::path& path = file.otherSpelling ? *file.otherSpelling : exactPath_;
  Identity identity = identityOf(file.status);
  if (cached_ && identity == cachedIdentity_ && path.native() == cachedPath_.native()) return cached_;

  // The old content goes before the new one is read, so that the two are never held at once (unless a
  // text drawn from it still holds it).
  cached_.reset();
  IniDocument document;
  if (file.found) {
    WholeFile content = readWholeFile(path, system_);
    // A file that is there but cannot be read keeps the identity it was found with, so that it is read
    // again once it changes (a chmod changes its change time).
    if (content.failure != WholeFile::Failure::cannotOpen) identity = identityOf(content.status);
    if (content.failure == WholeFile::Failure::none) document = IniDocument::parse(std::move(content.bytes));
  }
  cached_ = std::make_shared<const IniDocument>(std::move(document));
  cachedIdentity_ = identity;
  cachedPath_ = path;
  return cached_;
}

}  // namespace jactomat
