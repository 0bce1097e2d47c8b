// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder for one test, removed with everything in it at the end, and small file helpers.
#include <filesystem>
#include <string>
#include <vector>

namespace jactomat::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // The names in the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

// The names in `folder`, sorted.
std::vector<std::string> entriesOf(const std::filesystem::path& folder);

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// Leaves a Unix socket bound at `path`, as a program that stopped listening leaves it.
void makeSocket(const std::filesystem::path& path);

// How many files this process holds open.
int openFileCount();

}  // namespace jactomat::testing
