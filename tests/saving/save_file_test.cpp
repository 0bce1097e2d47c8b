#include "save_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "banner.h"
#include "io_error.h"
#include "scripted_system_calls.h"
#include "temp_folder.h"

namespace jactomat {
namespace {

using testing::TempFolder;
using testing::readBytes;
using testing::writeBytes;

const std::string kBanner = saveFileBanner("jactomat.example.org", 2026);

struct SaveCase {
  const char* name;
  std::optional<std::string> existing;  // content of the save file before the save, if there is one
  std::vector<std::string> rows;
  std::string expected;
  const char* fileName = "jact.txt";  // the name under which the file exists, before and after
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class Saves : public ::testing::TestWithParam<SaveCase> {};

TEST_P(Saves, LeaveTheFileWithExactlyTheseBytes) {
  const SaveCase& c = GetParam();
  TempFolder folder;
  if (c.existing) writeBytes(folder / c.fileName, *c.existing);

  appendToSaveFile(folder.path(), c.rows, kBanner);

  EXPECT_EQ(readBytes(folder / c.fileName), c.expected);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{c.fileName});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Saves,
    ::testing::Values(
        SaveCase{"FirstSaveWritesBannerThenRows", std::nullopt, {" Un texte", "sur deux lignes"},
                 kBanner + " Un texte\r\nsur deux lignes\r\n"},
        SaveCase{"SecondSaveAppendsRowsOnly", kBanner + " Un texte\r\n", {" Un autre"},
                 kBanner + " Un texte\r\n Un autre\r\n"},
        SaveCase{"ExistingEmptyFileGetsNoBanner", "", {"ligne"}, "ligne\r\n"},
        SaveCase{"RowsStartRightAfterALastByteThatIsNotANewline", "fin sans saut", {"ligne"},
                 "fin sans sautligne\r\n"},
        SaveCase{"EveryByteOfTheFileStays", std::string("\0\xFF\r\n\r\x1A", 6), {"x"},
                 std::string("\0\xFF\r\n\r\x1A", 6) + "x\r\n"},
        SaveCase{"EmptyBoxOnANewFileWritesTheBannerOnly", std::nullopt, {}, kBanner},
        SaveCase{"EmptyBoxOnAnExistingFileAddsNothing", "avant\r\n", {}, "avant\r\n"},
        SaveCase{"EmptyRowsInsideTheTextAreKept", std::nullopt, {"a", "", "b"}, kBanner + "a\r\n\r\nb\r\n"},
        SaveCase{"FileNamedInOtherLetterCaseIsUsed", "avant\r\n", {"ligne"}, "avant\r\nligne\r\n", "Jact.txt"},
        SaveCase{"Windows1252BytesAreWrittenAsTheyAre", "", {"Caf\xE9 \x80"}, "Caf\xE9 \x80\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveRows, AreConvertedToWindows1252WithAQuestionMarkForWhatItCannotHold) {
  const std::vector<std::string> utf8 = {"Café crème à 3 € – « ok »", "中文 ŝ", ""};
  const auto rows = rowsToWindows1252(utf8);
  EXPECT_EQ(rows, (std::vector<std::string>{"Caf\xE9 cr\xE8me \xE0 3 \x80 \x96 \xAB ok \xBB", "?? ?", ""}));

  TempFolder folder;
  writeBytes(folder / "jact.txt", "");
  appendToSaveFile(folder.path(), rows, kBanner);
  EXPECT_EQ(readBytes(folder / "jact.txt"), "Caf\xE9 cr\xE8me \xE0 3 \x80 \x96 \xAB ok \xBB\r\n?? ?\r\n\r\n");
}

TEST(SaveFile, IsFoundInTheCurrentFolderWhenGivenNoFolder) {
  TempFolder folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  appendToSaveFile({}, std::vector<std::string>{"ligne"}, kBanner);
  std::filesystem::current_path(previous);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBanner + "ligne\r\n");
}

// Saves that the system refuses: the error the user sees, and nothing of the folder changed.
struct RefusedCase {
  const char* name;
  std::function<std::filesystem::path(const TempFolder&)> prepare;  // returns the folder to save to
  int code;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedSaves : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSaves, ReportTheErrorAndChangeNothing) {
  const RefusedCase& c = GetParam();
  TempFolder folder;
  const std::filesystem::path target = c.prepare(folder);
  const auto entriesBefore = folder.entries();
  const int openBefore = testing::openFileCount();

  const std::vector<std::string> rows = {"une ligne", "une autre"};
  try {
    appendToSaveFile(target, rows, kBanner);
    FAIL() << "the save succeeded";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), c.code);
    EXPECT_STREQ(error.what(), c.message);
  }
  EXPECT_EQ(folder.entries(), entriesBefore);
  EXPECT_EQ(testing::openFileCount(), openBefore) << "the save file was not released";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSaves,
    ::testing::Values(
        RefusedCase{"FolderNamedLikeTheFile",
                    [](const TempFolder& f) {
                      std::filesystem::create_directory(f / "jact.txt");
                      return f.path();
                    },
                    5, "Accès au fichier refusé"},
        RefusedCase{"LinkToAFullDisk",
                    [](const TempFolder& f) {
                      std::filesystem::create_symlink("/dev/full", f / "jact.txt");
                      return f.path();
                    },
                    112, "Erreur E/S 112"},
        RefusedCase{"MissingFolder", [](const TempFolder& f) { return f / "absent"; }, 2, "Fichier introuvable"},
        RefusedCase{"FolderThatIsAFile",
                    [](const TempFolder& f) {
                      writeBytes(f / "fichier", "x");
                      return f / "fichier";
                    },
                    3, "Nom de fichier incorrect"},
        RefusedCase{"LinkToNowhere",
                    [](const TempFolder& f) {
                      std::filesystem::create_symlink(f / "absent" / "jact.txt", f / "jact.txt");
                      return f.path();
                    },
                    2, "Fichier introuvable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFile, LinkToAFullDiskStaysALinkToIt) {
  TempFolder folder;
  std::filesystem::create_symlink("/dev/full", folder / "jact.txt");
  EXPECT_THROW(appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner), IoError);
  EXPECT_EQ(std::filesystem::read_symlink(folder / "jact.txt"), "/dev/full");
  EXPECT_TRUE(std::filesystem::is_character_file(folder / "jact.txt"));
}

// Another program holding the file locked, as a save does while it writes.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldFile() { release(); }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(SaveFile, WaitsForTheLockThenReportsASharingViolation) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  HeldFile held(folder / "jact.txt");
  const std::vector<std::string> rows = {"ligne"};
  const SaveOptions options{std::chrono::milliseconds(150)};

  const auto start = std::chrono::steady_clock::now();
  try {
    appendToSaveFile(folder.path(), rows, kBanner, options);
    FAIL() << "the save succeeded";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 32);
    EXPECT_STREQ(error.what(), "Erreur E/S 32");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, options.lockTimeout);
  EXPECT_EQ(readBytes(folder / "jact.txt"), "avant\r\n");

  held.release();
  appendToSaveFile(folder.path(), rows, kBanner, options);
  EXPECT_EQ(readBytes(folder / "jact.txt"), "avant\r\nligne\r\n");
}

// A save that another program keeps waiting, and the moment it starts to wait: the first time it finds the
// lock taken, `waiting` is fulfilled. So a test acts only once the save is surely waiting.
class WaitingSave {
 public:
  explicit WaitingSave(const std::filesystem::path& folder) {
    calls_.onFlock = [this](int fd, int operation) {
      const int result = realSystemCalls().flock(fd, operation);
      if (result != 0 && errno == EWOULDBLOCK && !signalled_.exchange(true)) {
        waiting_.set_value();
        errno = EWOULDBLOCK;
      }
      return result;
    };
    save_ = std::jthread([this, folder] {
      try {
        appendToSaveFile(folder, std::vector<std::string>{"ligne"}, kBanner,
                         SaveOptions{std::chrono::seconds(30), &calls_});
      } catch (const IoError& error) {
        failure_ = error.what();
      }
    });
  }

  // True once the save waits for the lock; false when it never does.
  bool waits() { return waiting_.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready; }
  // Waits for the save to end; its error, or an empty string when it saved.
  std::string finish() {
    save_.join();
    return failure_;
  }

 private:
  testing::ScriptedSystemCalls calls_;
  std::atomic<bool> signalled_{false};
  std::promise<void> waiting_;
  std::string failure_;
  std::jthread save_;
};

TEST(SaveFile, WaitingForTheLockSavesOnceTheOtherProgramIsDone) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  HeldFile held(folder / "jact.txt");
  WaitingSave save(folder.path());
  ASSERT_TRUE(save.waits());
  writeBytes(folder / "jact.txt", "avant\r\nautre\r\n");
  held.release();
  EXPECT_EQ(save.finish(), "");
  EXPECT_EQ(readBytes(folder / "jact.txt"), "avant\r\nautre\r\nligne\r\n");
}

TEST(SaveFile, FileRenamedWhileWaitingForTheLockIsLeftAloneAndANewOneMade) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  HeldFile held(folder / "jact.txt");
  WaitingSave save(folder.path());
  ASSERT_TRUE(save.waits());
  std::filesystem::rename(folder / "jact.txt", folder / "ancien.txt");
  held.release();
  EXPECT_EQ(save.finish(), "");
  EXPECT_EQ(readBytes(folder / "ancien.txt"), "avant\r\n");
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBanner + "ligne\r\n");
}

}  // namespace
}  // namespace jactomat
