#include "whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace jactomat {

WholeFile readWholeFile(const std::filesystem::path& path) {
  WholeFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.failure = WholeFile::Failure::cannotOpen;
    file.error = errno;
    if (::stat(path.c_str(), &file.status) != 0) file.status = {};  // there but unreadable keeps its status
    return file;
  }
  if (::fstat(fd, &file.status) != 0) {
    file.failure = WholeFile::Failure::cannotRead;
    file.error = errno;
    file.status = {};
  } else if (!S_ISREG(file.status.st_mode)) {
    file.failure = WholeFile::Failure::notRegular;
  } else if (static_cast<std::uint64_t>(file.status.st_size) >= WholeFile::kMaxBytes) {
    file.failure = WholeFile::Failure::tooLarge;
  } else {
    std::string& bytes = file.bytes;
    bytes.resize(static_cast<std::size_t>(file.status.st_size) + 1);  // one more to see the end at once
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) bytes.resize(bytes.size() * 2);
      const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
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
  ::close(fd);
  return file;
}

}  // namespace jactomat
