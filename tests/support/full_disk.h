// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A full disk for one test: a small file system of its own (tmpfs) mounted in a fresh folder and filled
// to the brim, holding a file "jact.txt" that cannot grow. Mounting needs root's rights:
// elsewhere available() is false and the test skips.
#include <cstddef>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace jactomat::testing {

class FullDisk {
 public:
  explicit FullDisk(const std::string& content = "");
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool available() const { return mounted_; }
  // The folder where it is mounted, and the file on it.
  const std::filesystem::path& folder() const { return mountPoint_; }
  std::filesystem::path file() const { return mountPoint_ / "jact.txt"; }
  // Frees room for about `bytes` more bytes (whole pages).
  void makeRoom(std::size_t bytes);

 private:
  TempFolder parent_;
  std::filesystem::path mountPoint_;
  bool mounted_ = false;
};

}  // namespace jactomat::testing
