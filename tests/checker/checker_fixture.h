#pragma once
// A temporary folder holding a phrase file, and the checker run on it as the command line runs it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check_command.h"
#include "clock.h"

namespace jactomat {

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

class CheckerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "jactomat-check-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path write(const std::string& bytes, const std::string& name = "jactomat.ini") {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  CommandRun run(const std::vector<std::string>& arguments, Clock clock = [] { return timeOfDay(12, 0, 0, 0); }) {
    std::ostringstream out;
    std::ostringstream err;
    CommandRun result;
    result.status = runCheckCommand(arguments, CommandContext{folder_, std::move(clock), out, err});
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  std::filesystem::path folder_;
};

}  // namespace jactomat
