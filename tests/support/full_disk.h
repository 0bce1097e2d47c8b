// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File systems that are full, for one test each: a small file system of its own (tmpfs) mounted in a
// fresh folder. Mounting needs root's rights: elsewhere available() is false and the test skips.
//
// FullDisk: filled to the brim, holding a file "jact.txt" that cannot grow.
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

// A small file system of its own (tmpfs) mounted in a fresh folder, where every inode is taken once
// fill() has run: files can grow, no new file can be made. Needs root's rights, as FullDisk does.
class NoFreeInodes {
 public:
  NoFreeInodes();
  ~NoFreeInodes();
  NoFreeInodes(const NoFreeInodes&) = delete;
  NoFreeInodes& operator=(const NoFreeInodes&) = delete;

  bool available() const { return mounted_; }
  const std::filesystem::path& folder() const { return mountPoint_; }
  // Takes every free inode with empty files named "plein-" and a number.
  void fill();

 private:
  TempFolder parent_;
  std::filesystem::path mountPoint_;
  bool mounted_ = false;
};

}  // namespace jactomat::testing
