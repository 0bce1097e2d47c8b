// SPDX-License-Identifier: GPL-3.0-or-later
#include "full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace jactomat::testing {
namespace {

// Makes full file systems from tmpfs mounts with a small cap on size or inodes, used up by real
// writes or file creations until the kernel refuses. FullDisk fills itself on construction and
// makeRoom shrinks its filler; NoFreeInodes waits for fill(), so files can be made beforehand.
const char* const kFiller = "remplissage";

}  // namespace

FullDisk::FullDisk(const std::string& content) : mountPoint_(parent_ / "plein") {
  std::filesystem::create_directory(mountPoint_);
  mounted_ = ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
  if (!mounted_) return;
  writeBytes(file(), content);
  const int filler = ::open((mountPoint_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const std::string page(4096, 'x');
  while (filler >= 0 && ::write(filler, page.data(), page.size()) > 0) {
  }
  if (filler >= 0) ::close(filler);
}

FullDisk::~FullDisk() {
  // Runs before parent_ is destroyed, and detaching works even while a file there is still open.
  if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

void FullDisk::makeRoom(std::size_t bytes) {
  const std::filesystem::path filler = mountPoint_ / kFiller;
  const auto size = std::filesystem::file_size(filler);
  // Rounds up to whole pages: 5000 bytes give 2 pages, so the filler loses 8192 bytes, or
  // everything if it is no larger than that.
  const std::size_t pages = (bytes + 4095) / 4096;
  std::filesystem::resize_file(filler, size > pages * 4096 ? size - pages * 4096 : 0);
}

NoFreeInodes::NoFreeInodes() : mountPoint_(parent_ / "sans-inode") {
  std::filesystem::create_directory(mountPoint_);
  mounted_ =
      ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,nr_inodes=64,mode=0755") == 0;
}

NoFreeInodes::~NoFreeInodes() {
  if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

void NoFreeInodes::fill() {
  for (int i = 0;; ++i) {
    const int fd =
        ::open((mountPoint_ / ("plein-" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ::close(fd);
  }
}

}  // namespace jactomat::testing
