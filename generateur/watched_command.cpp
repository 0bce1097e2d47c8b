// SPDX-License-Identifier: GPL-3.0-or-later
#include "watched_command.h"

#include <QSocketNotifier>
#include <QTimer>

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace jactomat {
namespace {

// One running command. It learns of the command's end from a pidfd, which becomes readable then; on
// a system without pidfds it asks five times a second. Destroyed, it stops watching and leaves the
// command running; an ended command is reaped.
class CommandWatch : public QObject {
 public:
  CommandWatch(pid_t pid, QObject* context, std::function<void(CommandEnd)> ended)
      : QObject(context), pid_(pid), ended_(std::move(ended)) {
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd_ >= 0) {
      notifier_ = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
      connect(notifier_, &QSocketNotifier::activated, this, &CommandWatch::reap);
    } else {
      poll_ = new QTimer(this);
      poll_->setInterval(200);
      connect(poll_, &QTimer::timeout, this, &CommandWatch::reap);
      poll_->start();
    }
  }

  ~CommandWatch() override {
    if (pid_ > 0) {
      int status = 0;
      (void)::waitpid(pid_, &status, WNOHANG);
    }
    if (pidfd_ >= 0) ::close(pidfd_);
  }

 private:
  void reap() {
    int status = 0;
    pid_t waited;
    do {
      waited = ::waitpid(pid_, &status, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    if (waited == 0) return;  // still running
    pid_ = 0;
    CommandEnd end;  // when the command was reaped elsewhere (-1), nothing is known of it: no failure
    if (waited > 0 && WIFSIGNALED(status)) {
      end.signal = WTERMSIG(status);
    } else if (waited > 0) {
      end.exitCode = WEXITSTATUS(status);
    }
    // Before `ended`, which may open a modal box: nothing of this watch runs again, and it is deleted
    // once the event loop that called it has it back.
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    if (poll_ != nullptr) poll_->stop();
    deleteLater();
    if (ended_) std::exchange(ended_, nullptr)(end);
  }

  pid_t pid_;
  int pidfd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* poll_ = nullptr;
  std::function<void(CommandEnd)> ended_;
};

}  // namespace

int startWatchedCommand(const std::vector<std::string>& arguments, QObject* context,
                        std::function<void(CommandEnd)> ended) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The program ignores SIGPIPE and SIGXFSZ; the command gets them back, and no signal blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes,
                           static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID));
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return error;
  new CommandWatch(pid, context, std::move(ended));
  return 0;
}

}  // namespace jactomat
