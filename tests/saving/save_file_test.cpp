// SPDX-License-Identifier: GPL-3.0-or-later
#include "saving/save_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "saving/banner.h"
#include "tests/support/child_process.h"
#include "tests/support/full_disk.h"
#include "saving/io_error.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::TempFolder;
using testing::readBytes;
using testing::writeBytes;

// Shared by every save in these tests and by the expected contents, so the tests check where the
// banner goes and how often, not its wording.
const std::string kBanner = saveFileBanner("jactomat.example.org", 2026);

struct SaveCase {
  const char* name;
  // No value and an empty string are different cases: without a value no file is made and the save
  // has to create one, banner included, while "" makes a file of zero bytes, which gets no banner.
  std::optional<std::string> existing;  // content of the save file before the save, if there is one
  std::vector<std::string> rows;
  std::string expected;
  const char* fileName = "jact.txt";  // the name under which the file exists, before and after
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failures instead of the raw bytes of the struct.
void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class Saves : public ::testing::TestWithParam<SaveCase> {};

TEST_P(Saves, LeaveTheFileWithExactlyTheseBytes) {
  const SaveCase& c = GetParam();
  TempFolder folder;
  if (c.existing) writeBytes(folder / c.fileName, *c.existing);

  appendToSaveFile(folder.path(), c.rows, kBanner);

  EXPECT_EQ(readBytes(folder / c.fileName), c.expected);
  // Comparing the whole listing catches a leftover working file, and also a second "jact.txt" made
  // beside a file that exists as "Jact.txt".
  EXPECT_EQ(folder.entries(), std::vector<std::string>{c.fileName});
}

// The binary case gives its length, 6, because its text starts with a zero byte, at which a string
// built from the bare literal would end. The lambda turns each name into part of a test name, so
// names must be unique and hold only letters, digits and underscores.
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
  // An empty file that already exists gets no banner, so the bytes compared below are the
  // converted rows alone. The empty last row shows up as a bare line end.
  writeBytes(folder / "jact.txt", "");
  appendToSaveFile(folder.path(), rows, kBanner);
  EXPECT_EQ(readBytes(folder / "jact.txt"), "Caf\xE9 cr\xE8me \xE0 3 \x80 \x96 \xAB ok \xBB\r\n?? ?\r\n\r\n");
}

TEST(SaveFile, IsFoundInTheCurrentFolderWhenGivenNoFolder) {
  TempFolder folder;
  // The current folder belongs to the whole process, so it is put back right after the save; tests
  // that run later would otherwise start in this one.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  appendToSaveFile({}, std::vector<std::string>{"ligne"}, kBanner);
  std::filesystem::current_path(previous);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBanner + "ligne\r\n");
}

// Saves that the system refuses: the error the user sees, and nothing of the folder changed.
struct RefusedCase {
  const char* name;
  // The returned path is not always the test's own folder: two cases return a path below it, one
  // that does not exist and one that is a regular file.
  std::function<std::filesystem::path(const TempFolder&)> prepare;  // returns the folder to save to
  // In this table 5 goes with an entry that is no regular file, 2 with a folder or link target
  // that does not exist, and 3 with a folder path that leads to a file.
  int code;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedSaves : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSaves, ReportTheErrorAndChangeNothing) {
  const RefusedCase& c = GetParam();
  TempFolder folder;
  const std::filesystem::path target = c.prepare(folder);
  // Both snapshots come after `prepare`, so the obstacle it made, and any descriptor it left open,
  // count as the starting state rather than as traces of the save.
  const auto entriesBefore = folder.entries();
  const int openBefore = testing::openFileCount();

  const std::vector<std::string> rows = {"une ligne", "une autre"};
  try {
    appendToSaveFile(target, rows, kBanner);
    // FAIL() records the failure and returns from the test; it does not throw, so the handler
    // below sees only errors raised by the save.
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
        RefusedCase{"LinkToADevice",
                    [](const TempFolder& f) {
                      // Writes to /dev/null succeed and discard their bytes, so a save that
                      // followed this link would report success and lose the text.
                      std::filesystem::create_symlink("/dev/null", f / "jact.txt");
                      return f.path();
                    },
                    5, "Accès au fichier refusé"},
        RefusedCase{"FifoWithoutReader",
                    [](const TempFolder& f) {
                      // Opening a FIFO for writing blocks while nobody reads it, unless the open
                      // is non-blocking, in which case it fails. Either way the user must get the
                      // same refusal as for other special files.
                      EXPECT_EQ(::mkfifo((f / "jact.txt").c_str(), 0644), 0);
                      return f.path();
                    },
                    5, "Accès au fichier refusé"},
        RefusedCase{"Socket",
                    [](const TempFolder& f) {
                      testing::makeSocket(f / "jact.txt");
                      return f.path();
                    },
                    5, "Accès au fichier refusé"},
        RefusedCase{"FifoInOtherLetterCase",
                    [](const TempFolder& f) {
                      // A FIFO under another spelling is refused like one of the exact name, and
                      // no new jact.txt is made beside it. Folders differ: under another spelling
                      // they are passed over (OtherSpellings).
                      EXPECT_EQ(::mkfifo((f / "Jact.txt").c_str(), 0644), 0);
                      return f.path();
                    },
                    5, "Accès au fichier refusé"},
        RefusedCase{"MissingFolder", [](const TempFolder& f) { return f / "absent"; }, 2, "Fichier introuvable"},
        RefusedCase{"FolderThatIsAFile",
                    [](const TempFolder& f) {
                      writeBytes(f / "fichier", "x");
                      return f / "fichier";
                    },
                    3, "Nom de fichier incorrect"},
        RefusedCase{"LinkToNowhere",
                    [](const TempFolder& f) {
                      // The folder that the link points into is missing too, so the file cannot be
                      // created through the link either.
                      std::filesystem::create_symlink(f / "absent" / "jact.txt", f / "jact.txt");
                      return f.path();
                    },
                    2, "Fichier introuvable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFile, LinkToADeviceStaysALinkToIt) {
  TempFolder folder;
  // Each write to /dev/full fails for lack of space. Any IoError is accepted here; the point is
  // that cleaning up after a failure must neither remove the link nor put a regular file in its
  // place.
  std::filesystem::create_symlink("/dev/full", folder / "jact.txt");
  EXPECT_THROW(appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner), IoError);
  EXPECT_EQ(std::filesystem::read_symlink(folder / "jact.txt"), "/dev/full");
  EXPECT_TRUE(std::filesystem::is_character_file(folder / "jact.txt"));
}

TEST(SaveFile, LinkToARegularFileIsFollowed) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "ailleurs");
  writeBytes(folder / "ailleurs" / "textes.txt", "avant\r\n");
  // A relative target is resolved from the folder that holds the link, not from the current
  // folder.
  std::filesystem::create_symlink("ailleurs/textes.txt", folder / "jact.txt");
  appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);
  EXPECT_EQ(readBytes(folder / "ailleurs" / "textes.txt"), "avant\r\nligne\r\n");
  // A save that renamed a new file over jact.txt would replace the link and leave textes.txt with
  // its old bytes; this check and the one above rule that out.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "jact.txt"));
}

// A program that holds a FIFO named jact.txt open for reading and never reads: a save must neither
// block (the window would hang) nor write into it.
TEST(SaveFile, FifoThatAProgramReadsIsRefusedWithoutWaiting) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "jact.txt").c_str(), 0644), 0);
  // O_NONBLOCK lets this open return although no writer exists. The reader has to be there before
  // the save: with one present, even a non-blocking open for writing succeeds, so the refusal
  // cannot simply come from a failed open.
  const int reader = ::open((folder / "jact.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const auto outcome = testing::runInChild([&] {
    ::alarm(20);  // a save that blocks is killed, and the test fails
    appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);
  });
  char byte;
  // With nothing written, read gives 0 when no writer is left, or -1 when one still has the FIFO
  // open; a single byte from the save would make it 1.
  EXPECT_LE(::read(reader, &byte, 1), 0) << "the save wrote into the FIFO";
  ::close(reader);
  ASSERT_FALSE(outcome.returned);
  EXPECT_EQ(outcome.code, 5) << outcome.message;
  EXPECT_EQ(outcome.message, "Accès au fichier refusé");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

// The name matched without regard to letter case is a file's: folders of such names are passed over,
// while a folder of the exact name stays in the way (RefusedSaves).
struct SpellingCase {
  const char* name;
  std::vector<std::string> folders;  // made before the save
  std::vector<std::string> files;    // made before the save, holding "avant\r\n"
  // May name a file that is in neither list, when the save is expected to create it.
  std::string saved;                 // the file that gets the text
  std::string expected;
};

void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.name; }

class OtherSpellings : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(OtherSpellings, PickAFileNeverAFolder) {
  const SpellingCase& c = GetParam();
  TempFolder folder;
  for (const auto& name : c.folders) std::filesystem::create_directory(folder / name);
  for (const auto& name : c.files) writeBytes(folder / name, "avant\r\n");

  appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);

  EXPECT_EQ(readBytes(folder / c.saved), c.expected);
  for (const auto& name : c.folders) EXPECT_TRUE(std::filesystem::is_directory(folder / name)) << name;
  for (const auto& name : c.files) {
    // Only one spelling may receive the text; the others must keep their bytes.
    if (name != c.saved) {
      EXPECT_EQ(readBytes(folder / name), "avant\r\n") << name;
    }
  }
}

// Capitals come before small letters in byte order: 'J' is 0x4A and 'j' is 0x6A, so "Jact.TXT" is
// chosen over "jACT.txt" although the case lists it second. In the same way "JACT.TXT" precedes
// "Jact.txt", which puts the folder first in the second case.
INSTANTIATE_TEST_SUITE_P(
    Table, OtherSpellings,
    ::testing::Values(
        SpellingCase{"FolderInCapitalsIsPassedOver", {"JACT.TXT"}, {}, "jact.txt", kBanner + "ligne\r\n"},
        SpellingCase{"FileAfterAFolderInByteOrder", {"JACT.TXT"}, {"Jact.txt"}, "Jact.txt", "avant\r\nligne\r\n"},
        SpellingCase{"FirstFileInByteOrder", {}, {"jACT.txt", "Jact.TXT"}, "Jact.TXT", "avant\r\nligne\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Folders named like the save file, one of them through a link (made here, as the table cannot).
TEST(OtherSpellingsThroughALink, ALinkToAFolderIsPassedOverAndALinkToAFileIsTaken) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dossier");
  // This name sorts before "Jact.txt", so the link to a folder comes first in byte order. Passing
  // it over requires looking at what the link leads to, not at the link itself.
  std::filesystem::create_directory_symlink("dossier", folder / "JACT.TXT");
  writeBytes(folder / "textes.txt", "avant\r\n");
  std::filesystem::create_symlink("textes.txt", folder / "Jact.txt");
  appendToSaveFile(folder.path(), std::vector<std::string>{"ligne"}, kBanner);
  EXPECT_EQ(readBytes(folder / "textes.txt"), "avant\r\nligne\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder / "dossier"));
}

// A real full disk: the text does not fit, and the file keeps exactly the bytes it had; a first save
// there leaves no file at all.
TEST(SaveFile, OntoAFullDiskReportsItAndLeavesTheFileAsItWas) {
  testing::FullDisk disk("avant\r\n");
  if (!disk.available()) GTEST_SKIP() << "mounting a small file system needs root's rights";
  TempFolder folder;
  disk.makeRoom(4096);
  // The link separates the two things checked: the bytes go to the small disk, while the listing
  // of this folder shows whether anything was left beside the link.
  std::filesystem::create_symlink(disk.file(), folder / "jact.txt");
  // Each row takes 102 bytes with its line end, so the text is 200 x 102 = 20,400 bytes against
  // 4,096 of room.
  const std::vector<std::string> rows(200, std::string(100, 'x'));  // 20 KB, more than the room left

  try {
    appendToSaveFile(folder.path(), rows, kBanner);
    FAIL() << "the save succeeded";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 112);
    EXPECT_STREQ(error.what(), "Erreur E/S 112");
  }
  EXPECT_EQ(readBytes(disk.file()), "avant\r\n");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});

  // This time the folder itself is on the full disk and holds no file, so the save has to create
  // one there and, on failure, remove whatever it had begun.
  const std::filesystem::path onTheDisk = disk.folder() / "neuf";
  std::filesystem::create_directory(onTheDisk);
  try {
    appendToSaveFile(onTheDisk, rows, kBanner);
    FAIL() << "the first save succeeded";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 112);
  }
  EXPECT_TRUE(std::filesystem::is_empty(onTheDisk));
}

// Another program holding the file locked, as a save does while it writes.
class HeldFile {
 public:
  // A flock lock belongs to the open file, not to the process, so this separate open conflicts
  // with the save's own even though both happen in one process.
  explicit HeldFile(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  // Releasing twice is harmless: the first call sets the descriptor to -1, so the destructor does
  // nothing after an explicit release.
  ~HeldFile() { release(); }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// With jact.txt ("avant") held locked by another program until `release`, a save waits for it, then
// reports a sharing violation and leaves the file as it was; once the lock is released, a save goes. The
// save waits on the test's clock, which moves only as it waits.
void expectASharingViolationWhileHeld(const TempFolder& folder, const std::function<void()>& release) {
  const std::vector<std::string> rows = {"ligne"};
  testing::ScriptedSystemCalls calls;
  calls.useOwnClock();
  const SaveOptions options{std::chrono::milliseconds(2000), &calls, {}};

  try {
    appendToSaveFile(folder.path(), rows, kBanner, options);
    FAIL() << "the save succeeded";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 32);
    EXPECT_STREQ(error.what(), "Erreur E/S 32");
  }
  // Equality checks both sides: the save neither gives up early nor waits past its limit.
  EXPECT_EQ(calls.waited(), options.lockTimeout) << "the save did not wait as long as it may";
  EXPECT_EQ(readBytes(folder / "jact.txt"), "avant\r\n");

  release();
  // The same options serve again. This also shows that the refused save kept no lock of its own,
  // and the single "ligne" below shows that it wrote nothing.
  appendToSaveFile(folder.path(), rows, kBanner, options);
  EXPECT_EQ(readBytes(folder / "jact.txt"), "avant\r\nligne\r\n");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

TEST(SaveFile, WaitsForTheLockThenReportsASharingViolation) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  HeldFile held(folder / "jact.txt");
  expectASharingViolationWhileHeld(folder, [&] { held.release(); });
}

using testing::LockKind;

struct LockCase {
  const char* name;
  LockKind kind;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class LocksOfOtherPrograms : public ::testing::TestWithParam<LockCase> {};

TEST_P(LocksOfOtherPrograms, AreWaitedForThenReportedAsASharingViolation) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  // Classic fcntl record locks belong to a process and never conflict with that same process, so
  // HeldFile's way of locking from within the test would not do for them.
  testing::LocksHeldElsewhere holder({folder / "jact.txt"}, GetParam().kind);
  ASSERT_TRUE(holder.locked());
  expectASharingViolationWhileHeld(folder, [&] { holder.release(); });
}

// On Linux's local file systems flock and fcntl locks ignore each other, so a save that tried only
// one family would write straight through the other. The read lock is a case of its own because it
// conflicts only with a request for a write lock.
INSTANTIATE_TEST_SUITE_P(Table, LocksOfOtherPrograms,
                         ::testing::Values(LockCase{"Flock", LockKind::Flock}, LockCase{"Lockf", LockKind::Lockf},
                                           LockCase{"FcntlWriteLock", LockKind::RecordWriteLock},
                                           LockCase{"FcntlReadLock", LockKind::RecordReadLock},
                                           LockCase{"OpenFileDescriptionLock", LockKind::OpenFileRecordLock}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save that another program keeps waiting, and the moment it starts to wait: the first time it finds the
// lock taken, `waiting` is fulfilled. So a test acts only once the save is surely waiting.
class WaitingSave {
 public:
  explicit WaitingSave(const std::filesystem::path& folder) {
    // The hook is set before the thread starts, so even the save's first attempt at the lock
    // passes through it. The real call still decides the result.
    calls_.onFlock = [this](int fd, int operation) {
      const int result = realSystemCalls().flock(fd, operation);
      // The save may try the lock many times, but a promise can be fulfilled only once; a second
      // set_value would throw, so the exchange lets just the first refusal through.
      if (result != 0 && errno == EWOULDBLOCK && !signalled_.exchange(true)) {
        waiting_.set_value();
        // Fulfilling the promise may change errno, which the save needs intact to tell a taken
        // lock from a real failure.
        errno = EWOULDBLOCK;
      }
      return result;
    };
    save_ = std::jthread([this, folder] {
      try {
        appendToSaveFile(folder, std::vector<std::string>{"ligne"}, kBanner,
                         SaveOptions{std::chrono::seconds(30), &calls_, {}});
      } catch (const IoError& error) {
        // Written on the save's thread and read only after the join in finish(), so it needs no
        // lock.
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
  // Declared last so that it is destroyed first: its destructor joins the thread while the calls,
  // the promise and the error string that the thread uses still exist.
  std::jthread save_;
};

TEST(SaveFile, WaitingForTheLockSavesOnceTheOtherProgramIsDone) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", "avant\r\n");
  HeldFile held(folder / "jact.txt");
  WaitingSave save(folder.path());
  ASSERT_TRUE(save.waits());
  // The lock is advisory, so the test can write to the file while it is held. This has to come
  // after the save began waiting and before the release: the save must append after "autre", and
  // so cannot rely on a file length it took before getting the lock.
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
  // Renaming moves the name, not the file: a descriptor the save opened earlier now leads to
  // ancien.txt. After getting the lock, the save has to notice that jact.txt is no longer that
  // file and start a new one, which therefore begins with the banner.
  std::filesystem::rename(folder / "jact.txt", folder / "ancien.txt");
  held.release();
  EXPECT_EQ(save.finish(), "");
  EXPECT_EQ(readBytes(folder / "ancien.txt"), "avant\r\n");
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBanner + "ligne\r\n");
}

}  // namespace
}  // namespace jactomat
