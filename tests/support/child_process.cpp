// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>

#include "saving/io_error.h"

namespace jactomat::testing {
namespace {

// Runs bodies of code in forked processes and brings the outcome back over a pipe as text: a kind,
// a code and a message parted by line breaks, or "returned" alone. startChild forks and sends that
// report; waitForChild reads it to the end, reaps the child and parses it, so it must be called
// once for each child started. LocksHeldElsewhere uses two pipes: one tells the parent whether the
// locks were taken, and closing the other lets the holder end.
void writeFully(int fd, const std::string& text) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

RunningChild startChild(const std::function<void()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    std::string report;
    try {
      body();
      report = "returned\n";
    } catch (const IoError& e) {
      // The message goes last because it may hold line breaks itself: waitForChild splits at the
      // first two only.
      report = "error\n" + std::to_string(e.code()) + "\n" + e.what();
    } catch (const ChildSkip& skip) {
      report = "skip\n0\n" + skip.reason;
    } catch (const std::exception& e) {
      report = "other\n0\n" + std::string(e.what());
    }
    // The report must be out before _exit, which skips exit handlers and stdio buffers copied from
    // the parent, so neither runs nor prints twice.
    writeFully(fds[1], report);
    ::_exit(0);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

ChildOutcome waitForChild(const RunningChild& child) {
  // Reading to the end comes before waitpid: a child blocked on a full pipe would never exit.
  std::string report;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(child.pipe, buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
  ::close(child.pipe);
  int status = 0;
  ::waitpid(child.pid, &status, 0);

  ChildOutcome outcome;
  if (report == "returned\n") {
    outcome.returned = true;
    return outcome;
  }
  const auto firstBreak = report.find('\n');
  const auto secondBreak = report.find('\n', firstBreak + 1);
  // A child killed before its report leaves an empty text, where both searches find nothing. The
  // status is waitpid's raw value: exit code 1 shows as 256.
  if (firstBreak == std::string::npos || secondBreak == std::string::npos) {
    outcome.message = "the child ended without a report (status " + std::to_string(status) + ")";
    return outcome;
  }
  const std::string kind = report.substr(0, firstBreak);
  outcome.code = std::stoi(report.substr(firstBreak + 1, secondBreak - firstBreak - 1));
  outcome.message = report.substr(secondBreak + 1);
  outcome.skipped = kind == "skip";
  if (kind == "other") outcome.message = "unexpected failure: " + outcome.message;
  return outcome;
}

ChildOutcome runInChild(const std::function<void()>& body) { return waitForChild(startChild(body)); }

void becomeNobody() {
  // The groups go first, since giving up root's user id also gives up the right to change them.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
      ::setresuid(kNobody, kNobody, kNobody) != 0) {
    throw ChildSkip{"cannot switch to the user nobody"};
  }
}

ChildOutcome runAsAnotherUser(const std::filesystem::path& folder, const std::function<void()>& body) {
  return runInChild([&] {
    if (::geteuid() == 0) becomeNobody();
    // access checks the real user id, which becomeNobody changes along with the effective one.
    if (::access(folder.c_str(), X_OK) != 0) throw ChildSkip{"the test folder is out of this user's reach"};
    body();
  });
}

namespace {

bool takeLock(const std::filesystem::path& file, LockKind kind, LockHolder holder) {
  // A folder cannot be opened for writing, whoever holds the lock.
  const bool reading = kind == LockKind::RecordReadLock || holder == LockHolder::ReadingNobody ||
                       std::filesystem::is_directory(file);
  // The descriptor stays open on success: closing it would drop the lock.
  const int fd = ::open(file.c_str(), reading ? O_RDONLY : O_RDWR);
  if (fd < 0) return false;
  // Start and length stay zero, which covers the whole file however far it grows.
  struct flock range {};
  range.l_type = kind == LockKind::RecordReadLock ? F_RDLCK : F_WRLCK;
  range.l_whence = SEEK_SET;
  switch (kind) {
    case LockKind::Flock:
      return ::flock(fd, LOCK_EX) == 0;
    case LockKind::SharedFlock:
      return ::flock(fd, LOCK_SH) == 0;
    case LockKind::Lockf:
      return ::lockf(fd, F_LOCK, 0) == 0;
    case LockKind::RecordWriteLock:
    case LockKind::RecordReadLock:
      return ::fcntl(fd, F_SETLK, &range) == 0;
    case LockKind::OpenFileRecordLock:
      return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
  }
  return false;
}

}  // namespace

LocksHeldElsewhere::LocksHeldElsewhere(const std::vector<std::filesystem::path>& files, LockKind kind,
                                       LockHolder holder) {
  int ready[2];
  int done[2];
  if (::pipe(ready) != 0 || ::pipe(done) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    bool all = true;
    if (holder == LockHolder::ReadingNobody) {
      try {
        becomeNobody();
      } catch (const ChildSkip&) {
        all = false;
      }
    }
    // Taken after the fork because fcntl's record locks belong to a process and are not inherited.
    for (const auto& file : files) all = all && takeLock(file, kind, holder);
    if (::write(ready[1], all ? "y" : "n", 1) != 1) ::_exit(1);
    char ignored;
    (void)!::read(done[0], &ignored, 1);  // until the test closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  release_ = done[1];
  char answer = 'n';
  // A holder that dies before answering gives end of file, hence false.
  locked_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
  ::close(ready[0]);
}

void LocksHeldElsewhere::release() {
  // Makes a second call harmless, as when the destructor follows an explicit release().
  if (release_ < 0) return;
  ::close(release_);
  release_ = -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace jactomat::testing
