// SPDX-License-Identifier: GPL-3.0-or-later
#include "temp_folder.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace jactomat::testing {

// Gives a test a folder of its own under the system's temporary directory and deletes it with the
// object; the free functions work on whatever path they are given. The constructor and the helpers
// throw when a step they check fails, which stops the test there, while the destructor ignores
// errors, since it must not throw.
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "jactomat-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name. It creates the folder
  // with mode 0700, which the permissions set below widen.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Other users may go through it, as the tests that drop root's rights need.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A test may have taken rights away from the folder; without them its owner could not empty it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::entries() const { return entriesOf(path_); }

std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // The directory iterator gives names in no set order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void makeSocket(const std::filesystem::path& path) {
  sockaddr_un address{};
  // The >= keeps one byte for the terminating zero that strcpy writes.
  if (path.string().size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path.string());
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Closing the descriptor does not remove the name that bind created.
  if (fd >= 0) ::close(fd);
  if (!bound) throw std::runtime_error("cannot bind a socket at " + path.string());
}

int openFileCount() {
  // The iterator's own descriptor is open during the walk and is counted too, so compare two
  // results instead of reading one as exact.
  const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<int>(std::distance(fds, std::filesystem::directory_iterator{}));
}

}  // namespace jactomat::testing
