// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file.h"

#include <algorithm>
#include <cerrno>

namespace jactomat {
namespace {

// Reads what `fd` holds, expected to be `size` bytes; more or less is taken as it comes.
void readAll(SystemCalls& system, int fd, std::size_t size, WholeFile& file) {
  std::string& bytes = file.bytes;
  // One more to see the end at once. Room is kept for what another program may append meanwhile, so that
  // a file growing while it is read is not copied into a buffer twice its size; the room is only reserved,
  // and costs memory only when the file grows into it.
  bytes.reserve(size + size / 16 + 1);
  bytes.resize(size + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() >= WholeFile::kMaxBytes) {  // grown past what the reader takes while being read
        file.failure = WholeFile::Failure::tooLarge;
        break;
      }
      const std::size_t more = bytes.size() < bytes.capacity() ? bytes.capacity() : bytes.size() * 2;
      bytes.resize(std::min<std::size_t>(more, WholeFile::kMaxBytes));
    }
    const ssize_t got = system.read(fd, bytes.data() + used, bytes.size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      file.failure = WholeFile::Failure::cannotRead;
      file.error = errno;
      break;
    }
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(file.failure == WholeFile::Failure::none ? used : 0);
}

}  // namespace

WholeFile readWholeFile(const std::filesystem::path& path, SystemCalls& system) {
  WholeFile file;
  const int fd = system.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) {
    file.failure = WholeFile::Failure::cannotOpen;
    file.error = errno;
    return file;
  }
  if (system.fstat(fd, &file.status) != 0) {
    file.failure = WholeFile::Failure::cannotRead;
    file.error = errno;
    file.status = {};
  } else if (!S_ISREG(file.status.st_mode)) {
    file.failure = WholeFile::Failure::notRegular;
  } else if (static_cast<std::uint64_t>(file.status.st_size) >= WholeFile::kMaxBytes) {
    file.failure = WholeFile::Failure::tooLarge;
  } else {
    readAll(system, fd, static_cast<std::size_t>(file.status.st_size), file);
  }
  system.close(fd);
  return file;
}

}  // namespace jactomat
