#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>

#include "io_error.h"

namespace jactomat::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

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
      report = "error\n" + std::to_string(e.code()) + "\n" + e.what();
    } catch (const ChildSkip& skip) {
      report = "skip\n0\n" + skip.reason;
    } catch (const std::exception& e) {
      report = "other\n0\n" + std::string(e.what());
    }
    writeFully(fds[1], report);
    ::_exit(0);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

ChildOutcome waitForChild(const RunningChild& child) {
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

ChildOutcome runAsAnotherUser(const std::filesystem::path& folder, const std::function<void()>& body) {
  return runInChild([&] {
    if (::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0) {
        throw ChildSkip{"cannot switch to the user nobody"};
      }
    }
    if (::access(folder.c_str(), X_OK) != 0) throw ChildSkip{"the test folder is out of this user's reach"};
    body();
  });
}

}  // namespace jactomat::testing
