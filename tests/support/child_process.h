// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test in a forked process, so that it can change what only a whole process can change
// (its user, its file-size limit) or run beside another process.
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace jactomat::testing {

struct ChildOutcome {
  bool returned = false;  // the body returned normally
  int code = 0;           // the IoError's code when it raised one
  std::string message;    // the exception's message, or the text of a skip
  bool skipped = false;   // the body could not set up what the test needs
};

// Thrown by a body to say that the test cannot run here.
struct ChildSkip {
  std::string reason;
};

// Runs `body` in a child process and reports how it ended.
ChildOutcome runInChild(const std::function<void()>& body);

// Runs `body` in a child process as a user without root's rights: nobody when the tests run as root, the
// user itself otherwise. Skips when that user cannot reach `folder`.
ChildOutcome runAsAnotherUser(const std::filesystem::path& folder, const std::function<void()>& body);

// The user nobody, whom the tests that run as root become to act as another user.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Makes this (child) process the user nobody; throws ChildSkip when it cannot.
void becomeNobody();

// Starts `body` in a child process; waitForChild reports how it ended.
struct RunningChild {
  int pid;
  int pipe;
};
RunningChild startChild(const std::function<void()>& body);
ChildOutcome waitForChild(const RunningChild& child);

// The locks that programs take on a file they have open: flock, as saves do (exclusive, or shared), and
// the record locks of fcntl or lockf, which office programs and editors take.
enum class LockKind { Flock, SharedFlock, Lockf, RecordWriteLock, RecordReadLock, OpenFileRecordLock };

// Who holds the locks: a program of this user that has the files open for writing (but for a read lock,
// which needs them open for reading), or a neighbour, the user nobody, who has them open for reading.
enum class LockHolder { Writer, ReadingNobody };

// Another process that takes a lock of `kind` on each of `files` (files or folders) and holds them until
// release().
class LocksHeldElsewhere {
 public:
  LocksHeldElsewhere(const std::vector<std::filesystem::path>& files, LockKind kind,
                     LockHolder holder = LockHolder::Writer);
  ~LocksHeldElsewhere() { release(); }
  LocksHeldElsewhere(const LocksHeldElsewhere&) = delete;
  LocksHeldElsewhere& operator=(const LocksHeldElsewhere&) = delete;

  // Whether every lock was taken.
  bool locked() const { return locked_; }
  void release();

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace jactomat::testing
