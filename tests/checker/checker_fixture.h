// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder holding a phrase file, and the checker run on it as the command line runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "checker/check_command.h"
#include "core/clock.h"
#include "tests/support/temp_folder.h"

namespace jactomat {

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
};

class CheckerFixture : public ::testing::Test {
 protected:
  std::filesystem::path write(const std::string& bytes, const std::string& name = "jactomat.ini") {
    const std::filesystem::path path = folder_ / name;
    testing::writeBytes(path, bytes);
    return path;
  }

  CommandRun run(const std::vector<std::string>& arguments, Clock clock = [] { return timeOfDay(12, 0, 0, 0); },
                 SystemCalls& system = realSystemCalls()) {
    std::ostringstream out;
    std::ostringstream err;
    CommandRun result;
    result.status = runCheckCommand(arguments, CommandContext{folder_, std::move(clock), out, err, &system, limits_});
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  CheckLimits limits_;  // what the checks run by run() keep in memory at most
  testing::TempFolder temp_;
  const std::filesystem::path folder_ = temp_.path();
};

}  // namespace jactomat
