// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disk image for one test, mounted in a fresh folder, that can be mounted again under another device
// number: as a disk attached again after a crash (a USB disk, a loop image), or a file system mounted
// anew. Needs root's rights, loop devices and the file system's tools; elsewhere available() is false and
// whyNot() says why.
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace jactomat::testing {

class RemountableDisk {
 public:
  enum class Kind {
    Ext4,              // the kernel's own driver
    ExfatThroughFuse,  // exFAT as Debian's exfat-fuse mounts it: no hard links, no renames that refuse to replace
  };

  explicit RemountableDisk(Kind kind);
  ~RemountableDisk();
  RemountableDisk(const RemountableDisk&) = delete;
  RemountableDisk& operator=(const RemountableDisk&) = delete;

  bool available() const { return whyNot_.empty(); }
  const std::string& whyNot() const { return whyNot_; }
  // An empty folder on the disk.
  std::filesystem::path folder() const { return mountPoint_ / "dossier"; }
  // Unmounts the disk, attaches its image to another loop device and mounts it from there: false, and
  // whyNot() says why, when it cannot.
  bool remount();

 private:
  bool mount(const std::string& device);

  Kind kind_;
  TempFolder parent_;
  std::filesystem::path image_;
  std::filesystem::path mountPoint_;
  std::vector<std::string> loops_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace jactomat::testing
