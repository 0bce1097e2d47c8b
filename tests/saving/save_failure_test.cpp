// Saves that fail part of the way, or for lack of rights: the file must be exactly as it was.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "banner.h"
#include "child_process.h"
#include "io_error.h"
#include "save_file.h"
#include "temp_folder.h"

namespace jactomat {
namespace {

using testing::ChildOutcome;
using testing::ChildSkip;
using testing::TempFolder;
using testing::readBytes;
using testing::runInChild;
using testing::writeBytes;

const std::string kBanner = saveFileBanner("jactomat.example.org", 2026);
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

std::vector<std::string> longRows() { return std::vector<std::string>(20, std::string(100, 'x')); }

// Keeps the process from growing any file past `bytes`: a write that would goes only part of the way,
// the next one fails (EFBIG).
void limitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw ChildSkip{"cannot limit the file size"};
}

TEST(InterruptedSave, LeavesAnExistingFileExactlyAsItWas) {
  TempFolder folder;
  const std::string before = kBanner + std::string(1000, 'a') + "\r\n";
  writeBytes(folder / "jact.txt", before);

  const ChildOutcome outcome = runInChild([&] {
    limitFileSize(before.size() + 50);  // the save needs 2040 bytes more
    appendToSaveFile(folder.path(), longRows(), kBanner);
  });

  ASSERT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.code, EFBIG);
  EXPECT_EQ(outcome.message, "Erreur E/S 27");
  EXPECT_EQ(readBytes(folder / "jact.txt"), before);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

TEST(InterruptedSave, OfANewFileLeavesNoFileBehind) {
  TempFolder folder;
  const ChildOutcome outcome = runInChild([&] {
    limitFileSize(300);  // less than the banner
    appendToSaveFile(folder.path(), longRows(), kBanner);
  });

  ASSERT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.code, EFBIG);
  EXPECT_TRUE(folder.entries().empty());
}

// Sets or clears the file's append-only attribute; false when the file system or the user cannot.
bool setAppendOnly(const std::filesystem::path& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

TEST(InterruptedSave, ThatCannotBeCutBackReportsWhatStoppedItAndKeepsTheFormerBytes) {
  TempFolder folder;
  const std::string before = "avant\r\n";
  writeBytes(folder / "jact.txt", before);
  if (!setAppendOnly(folder / "jact.txt", true)) GTEST_SKIP() << "no append-only files here";

  const ChildOutcome outcome = runInChild([&] {
    limitFileSize(before.size() + 50);
    appendToSaveFile(folder.path(), longRows(), kBanner);
  });
  setAppendOnly(folder / "jact.txt", false);

  ASSERT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.code, EFBIG);
  EXPECT_EQ(outcome.message, "Erreur E/S 27");
  const std::string after = readBytes(folder / "jact.txt");
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_LE(after.size(), before.size() + 50);
}

// Runs `body` as a user without root's rights: nobody when the tests run as root, the user itself
// otherwise.
ChildOutcome runUnprivileged(const std::filesystem::path& folder, const std::function<void()>& body) {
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

void expectAccessDenied(const ChildOutcome& outcome) {
  if (outcome.skipped) GTEST_SKIP() << outcome.message;
  ASSERT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.code, 5) << outcome.message;
  EXPECT_EQ(outcome.message, "Accès au fichier refusé");
}

TEST(UnprivilegedSave, ToAReadOnlyFileIsRefusedAndLeavesItAsItWas) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  std::filesystem::permissions(folder / "jact.txt", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
  const auto outcome = runUnprivileged(folder.path(), [&] {
    appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);
  });
  expectAccessDenied(outcome);
  EXPECT_EQ(readBytes(folder / "jact.txt"), "avant\r\n");
}

TEST(UnprivilegedSave, ToAReadOnlyFileIsRefusedEvenWithAnEmptyBox) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  std::filesystem::permissions(folder / "jact.txt", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::others_read);
  expectAccessDenied(runUnprivileged(folder.path(), [&] {
    appendToSaveFile(folder.path(), std::vector<std::string>{}, kBanner);
  }));
}

TEST(UnprivilegedSave, InAFolderItCannotWriteCreatesNothing) {
  TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                  std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  const auto outcome = runUnprivileged(folder.path(), [&] {
    if (::access(folder.path().c_str(), W_OK) == 0) throw ChildSkip{"this user may write in the folder"};
    appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);
  });
  expectAccessDenied(outcome);
  EXPECT_TRUE(folder.entries().empty());
}

}  // namespace
}  // namespace jactomat
