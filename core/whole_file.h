// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a whole regular file in one go, without ever waiting on a FIFO or a device, and says why when
// it cannot.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "system_calls.h"

namespace jactomat {

struct WholeFile {
  enum class Failure {
    none,
    cannotOpen,  // see `error`
    notRegular,  // a folder, a FIFO, a device...
    tooLarge,    // kMaxBytes or more
    cannotRead,  // see `error`
  };
  static constexpr std::uint64_t kMaxBytes = UINT32_MAX;  // what the reader's 32-bit offsets reach

  std::string bytes;
  Failure failure = Failure::none;
  int error = 0;          // the system's error number, for cannotOpen and cannotRead
  struct stat status {};  // what the system says of the opened file; all zero when it could not be opened
};

WholeFile readWholeFile(const std::filesystem::path& path, SystemCalls& system = realSystemCalls());

}  // namespace jactomat
