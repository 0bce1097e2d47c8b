// SPDX-License-Identifier: GPL-3.0-or-later
#include "remountable_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace jactomat::testing {
namespace {

// Makes a disk image in a temporary folder, formats it, attaches it to a loop device and mounts
// it, mostly with the system's own tools, started through run(). The constructor goes step by step
// and stops at the first failure; the reason it leaves in whyNot_ is what makes available() false.
// mount() serves both the first mount and remount(), and sets mounted_, which tells the destructor
// whether to unmount.
enum class Output { Kept, Dropped };

// Runs the program `args[0]` (looked up in PATH) with `args`: what it printed (when `output` is Kept), or
// nullopt when it could not be run or failed. A program that leaves a daemon behind (a FUSE mount) must
// drop its output, or the daemon would hold it open.
std::optional<std::string> run(const std::vector<std::string>& args, Output output = Output::Kept) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(output == Output::Kept ? out[1] : null, 1);
    ::dup2(null, 2);
    ::close(out[1]);
    ::close(out[0]);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // Read to the end before waiting: a child that filled the pipe would block in its write while
  // the parent waited for it to exit.
  std::string printed;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child whose execvp failed exits with 127 and ends here too, as does one killed by a signal.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  while (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

std::string programs(RemountableDisk::Kind kind) {
  return kind == RemountableDisk::Kind::Ext4 ? "losetup and mkfs.ext4"
                                             : "losetup, mkfs.exfat and mount.exfat-fuse "
                                               "(apt-get install exfat-fuse exfatprogs)";
}

}  // namespace

// The class declares parent_ before image_ and mountPoint_, so its folder exists when their paths
// are built from it, and it is removed only after the destructor's body has run.
RemountableDisk::RemountableDisk(Kind kind)
    : kind_(kind), image_(parent_ / "disque.img"), mountPoint_(parent_ / "disque") {
  if (::geteuid() != 0) {
    whyNot_ = "attaching and mounting a disk image needs root's rights";
    return;
  }
  if (::access("/dev/loop-control", F_OK) != 0) {
    whyNot_ = "no loop devices here (/dev/loop-control)";
    return;
  }
  std::filesystem::create_directory(mountPoint_);
  ::close(::open(image_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  // 64 << 20 is 67108864 bytes, or 64 MiB. The file needs its size before the file system is made
  // to fit it.
  std::filesystem::resize_file(image_, 64 << 20);
  const bool made = kind == Kind::Ext4 ? run({"mkfs.ext4", "-q", "-F", image_.string()}).has_value()
                                       : run({"mkfs.exfat", image_.string()}, Output::Dropped).has_value();
  if (!made) {
    whyNot_ = "cannot make the file system: needs " + programs(kind);
    return;
  }
  const auto loop = run({"losetup", "--find", "--show", image_.string()});
  if (!loop) {
    whyNot_ = "cannot attach the image to a loop device: needs " + programs(kind);
    return;
  }
  // losetup printed the device's path and run() cut the newline after it, so the string serves as
  // it is for mounting and detaching.
  loops_.push_back(*loop);
  if (!mount(*loop)) return;
  // Made after the mount, so that it lies on the disk and not in the folder underneath.
  std::filesystem::create_directory(folder());
}

RemountableDisk::~RemountableDisk() {
  // A lazy unmount is not refused because a file on the disk is still open. It comes before the
  // loop devices are detached.
  if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
  for (const auto& loop : loops_) run({"losetup", "--detach", loop});
}

bool RemountableDisk::mount(const std::string& device) {
  mounted_ = kind_ == Kind::Ext4 ? ::mount(device.c_str(), mountPoint_.c_str(), "ext4", 0, nullptr) == 0
                                 : run({"mount.exfat-fuse", device, mountPoint_.string()}, Output::Dropped).has_value();
  if (!mounted_) whyNot_ = "cannot mount " + device + ": needs " + programs(kind_);
  return mounted_;
}

bool RemountableDisk::remount() {
  if (!mounted_) return false;
  if (::umount(mountPoint_.c_str()) != 0) {
    whyNot_ = "cannot unmount the disk";
    return false;
  }
  // Cleared at once, so that after a failure below the destructor does not unmount again.
  mounted_ = false;
  // The first loop device stays attached, so that the image gets another one.
  const auto loop = run({"losetup", "--find", "--show", image_.string()});
  if (!loop) {
    whyNot_ = "cannot attach the image to another loop device";
    return false;
  }
  loops_.push_back(*loop);
  return mount(*loop);
}

}  // namespace jactomat::testing
