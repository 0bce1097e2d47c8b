#pragma once
// Runs a save in a forked process, so a test can change what only a whole process can change (its user,
// its file size limit) or save from two processes at once.
#include <functional>
#include <string>

namespace jactomat::testing {

struct ChildOutcome {
  bool saved = false;     // the body returned normally
  int code = 0;           // the IoError's code when it did not
  std::string message;    // the IoError's message, or the text of a skip or of another failure
  bool skipped = false;   // the body could not set up what the test needs
};

// Thrown by a body to say that the test cannot run here.
struct ChildSkip {
  std::string reason;
};

// Runs `body` in a child process and reports how it ended.
ChildOutcome runInChild(const std::function<void()>& body);

// Starts `body` in a child process; waitForChild reports how it ended.
struct RunningChild {
  int pid;
  int pipe;
};
RunningChild startChild(const std::function<void()>& body);
ChildOutcome waitForChild(const RunningChild& child);

}  // namespace jactomat::testing
