// SPDX-License-Identifier: GPL-3.0-or-later
// Saves cut off by a crash at chosen moments: the saving process kills itself there with SIGKILL, as
// kill -9 or a session killed at logout would. The next save mends what the crash left, removing only
// what the unfinished save wrote, and leaves nothing behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "saving/io_error.h"
#include "saving/save_file.h"
#include "tests/saving/crashing_saves.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::crash;
using testing::dieAfterWriting;
using testing::failWith;
using testing::fileNameOf;
using testing::FileSystem;
using testing::kBefore;
using testing::killedRows;
using testing::killedText;
using testing::kNextRows;
using testing::kNextText;
using testing::leaveATornSave;
using testing::readBytes;
using testing::saveAndCrash;
using testing::saveOn;
using testing::ScriptedSystemCalls;
using testing::TempFolder;
using testing::writeBytes;

// The tests break a save at a chosen system call and check what the next save makes of the folder.
// A child runs the save with scripted calls that kill it, then an ordinary save runs on the same
// folder, and jact.txt and the folder's entries are compared with what is expected. Other tests
// change the torn file by hand first, make the mending itself fail, or place hidden leftovers in
// the folder. The SyncOrder tests kill nothing: they log the writes, syncs, cuts, links, renames
// and removals of a save and compare their order.
const std::string& kBanner = testing::kTestBanner;
// The record is written under kJournalBeingMade and then renamed to kJournal, so a file under the
// second name is a finished record. Which of the two names a crash leaves tells how far the save
// had come.
const std::string& kJournal = testing::kRecordName;
const std::string& kJournalBeingMade = testing::kRecordBeingMade;

// Compares only the last part of the path, as the test's folder has a different name each time.
bool isFile(const char* path, const std::string& name) { return std::filesystem::path(path).filename() == name; }

struct CrashCase {
  const char* name;
  FileSystem fs;
  // nullopt means that the killed save is the first one and has to make the file.
  std::optional<std::string> existing;  // jact.txt before the killed save
  std::function<void(ScriptedSystemCalls&)> crashAt;
  std::vector<std::string> leftBehind;  // the folder's entries just after the crash
  std::string expected;                 // jact.txt after the next save
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

class Crashes : public ::testing::TestWithParam<CrashCase> {};

// The same kind of file system serves both saves, so the mending also has to work without hard
// links or renames where the case says so.
TEST_P(Crashes, AreMendedByTheNextSave) {
  const CrashCase& c = GetParam();
  TempFolder folder;
  if (c.existing) writeBytes(folder / "jact.txt", *c.existing);

  saveAndCrash(folder.path(), killedRows(), c.fs, c.crashAt);
  // Checked before the next save, to show that the crash came at the intended moment; otherwise a
  // crash at another point could pass unnoticed.
  EXPECT_EQ(folder.entries(), c.leftBehind) << "what the crash left";

  saveOn(folder.path(), kNextRows, c.fs);
  EXPECT_EQ(readBytes(folder / "jact.txt"), c.expected);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"}) << "something was left behind";
}

// The entries are compared in order, and '.' sorts before 'j', so the hidden name comes first here
// and in the lists below.
const std::vector<std::string> kFileAndJournal = {kJournal, "jact.txt"};
const std::vector<std::string> kFileAndRecordBeingMade = {kJournalBeingMade, "jact.txt"};

// Three outcomes are expected. Until the record has its final name, jact.txt is untouched and only
// the unfinished record has to go. Once it is in place, a text cut at a page boundary is removed:
// 4096 - 7 bytes of text after the bytes of kBefore end the file at 4096. A text written to its
// end is kept, even if its sync or the removal of the record did not happen, so killedText stands
// before kNextText in the last two cases.
INSTANTIATE_TEST_SUITE_P(
    Append, Crashes,
    ::testing::Values(
        CrashCase{"WhileTheRecordIsWritten", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting(kJournalBeingMade, 30); },
                  kFileAndRecordBeingMade, kBefore + kNextText},
        CrashCase{"BeforeTheRecordIsOnTheDisk", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) {
                    // The name is found from the descriptor because fsync gets no path. Syncs of
                    // other files go through, so the save dies only at the record's.
                    calls.onFsync = [](int fd) {
                      if (fileNameOf(fd) == kJournalBeingMade) crash();
                      return realSystemCalls().fsync(fd);
                    };
                  },
                  kFileAndRecordBeingMade, kBefore + kNextText},
        CrashCase{"BeforeTheRecordTakesItsPlace", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) {
                    // The return type is written out because the body has no return statement, and
                    // the lambda would otherwise not give the int that the hook needs.
                    calls.onRename = [](const char*, const char*) -> int { crash(); };
                  },
                  kFileAndRecordBeingMade, kBefore + kNextText},
        CrashCase{"BeforeTheText", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting("jact.txt", 0); },
                  kFileAndJournal, kBefore + kNextText},
        CrashCase{"AfterTheTextsFirstPage", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting("jact.txt", 4096 - 7); },
                  kFileAndJournal, kBefore + kNextText},
        CrashCase{"AfterTheTextsSecondPage", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting("jact.txt", 8192 - 7); },
                  kFileAndJournal, kBefore + kNextText},
        // A kill or a power cut stops a write at a page boundary: a file that ends elsewhere was changed
        // by someone else, and nothing of it is removed.
        CrashCase{"OffAPageBoundary", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting("jact.txt", 100); },
                  kFileAndJournal, kBefore + killedText().substr(0, 100) + kNextText},
        CrashCase{"BeforeTheTextIsOnTheDisk", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) {
                    // By now the whole text has been written but not synced. A kill, unlike a
                    // power cut, loses nothing that write has accepted, so the next save finds the
                    // text complete.
                    calls.onFsync = [](int fd) {
                      if (fileNameOf(fd) == "jact.txt") crash();
                      return realSystemCalls().fsync(fd);
                    };
                  },
                  kFileAndJournal, kBefore + killedText() + kNextText},
        CrashCase{"BeforeTheRecordGoes", FileSystem::Usual, kBefore,
                  [](ScriptedSystemCalls& calls) {
                    // Only the removal of the record kills the save; other removals, such as those
                    // of leftovers, still happen.
                    calls.onUnlink = [](const char* path) {
                      if (isFile(path, kJournal)) crash();
                      return realSystemCalls().unlink(path);
                    };
                  },
                  kFileAndJournal, kBefore + killedText() + kNextText}),
    [](const auto& info) { return std::string(info.param.name); });

// A first save takes one of three ways. Usually it fills .jact.txt.0, links it to jact.txt and
// removes the hidden name; without hard links it renames the hidden file; without either it writes
// jact.txt in place under a record. In the first two ways, the killed text counts only once
// jact.txt exists, so a crash before that gives the banner and the next text alone. In place, the
// file exists before its text does, and only a text written to its end is kept.
INSTANTIATE_TEST_SUITE_P(
    FirstSave, Crashes,
    ::testing::Values(
        CrashCase{"WhileTheHiddenFileIsWritten", FileSystem::Usual, std::nullopt,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting(".jact.txt.0", 4096); },
                  {".jact.txt.0"}, kBanner + kNextText},
        CrashCase{"BeforeItIsNamed", FileSystem::Usual, std::nullopt,
                  [](ScriptedSystemCalls& calls) {
                    calls.onLink = [](const char*, const char*) -> int { crash(); };
                  },
                  {".jact.txt.0"}, kBanner + kNextText},
        CrashCase{"BetweenItsTwoNames", FileSystem::Usual, std::nullopt,
                  [](ScriptedSystemCalls& calls) {
                    // At this moment both names lead to the same whole file. The next save has to
                    // drop the hidden name without touching the content.
                    calls.onUnlink = [](const char* path) {
                      if (isFile(path, ".jact.txt.0")) crash();
                      return realSystemCalls().unlink(path);
                    };
                  },
                  {".jact.txt.0", "jact.txt"}, kBanner + killedText() + kNextText},
        CrashCase{"BeforeTheRenameWithoutHardLinks", FileSystem::NoLinks, std::nullopt,
                  [](ScriptedSystemCalls& calls) {
                    // Reached after the link was tried and refused. The hidden file is whole, but
                    // it has no final name yet, so its text is not kept.
                    calls.onRenameNoReplace = [](const char*, const char*) -> int { crash(); };
                  },
                  {".jact.txt.0"}, kBanner + kNextText},
        CrashCase{"InPlaceBeforeItsRecord", FileSystem::NoLinksNorRenames, std::nullopt,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting(kJournalBeingMade, 0); },
                  {kJournalBeingMade}, kBanner + kNextText},
        CrashCase{"InPlaceBeforeTheFileIsMade", FileSystem::NoLinksNorRenames, std::nullopt,
                  [](ScriptedSystemCalls& calls) {
                    // The O_CREAT test leaves alone the opens that only look whether jact.txt is
                    // there. The record is already in its place, which is why kJournal is the one
                    // entry left.
                    calls.onOpen = [](const char* path, int flags, mode_t mode) {
                      if (isFile(path, "jact.txt") && (flags & O_CREAT)) crash();
                      return realSystemCalls().open(path, flags, mode);
                    };
                  },
                  {kJournal}, kBanner + kNextText},
        CrashCase{"InPlaceJustAfterTheFileIsMade", FileSystem::NoLinksNorRenames, std::nullopt,
                  [](ScriptedSystemCalls& calls) {
                    // Here the real open runs first, so the crash leaves an empty jact.txt next to
                    // the record. The next save must still put the banner into it.
                    calls.onOpen = [](const char* path, int flags, mode_t mode) {
                      const int fd = realSystemCalls().open(path, flags, mode);
                      if (isFile(path, "jact.txt") && (flags & O_CREAT)) crash();
                      return fd;
                    };
                  },
                  kFileAndJournal, kBanner + kNextText},
        CrashCase{"InPlaceInTheBanner", FileSystem::NoLinksNorRenames, std::nullopt,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting("jact.txt", 0); },
                  kFileAndJournal, kBanner + kNextText},
        CrashCase{"InPlaceAfterAPage", FileSystem::NoLinksNorRenames, std::nullopt,
                  [](ScriptedSystemCalls& calls) { calls.onWrite = dieAfterWriting("jact.txt", 4096); },
                  kFileAndJournal, kBanner + kNextText},
        CrashCase{"InPlaceBeforeTheRecordGoes", FileSystem::NoLinksNorRenames, std::nullopt,
                  [](ScriptedSystemCalls& calls) {
                    // The banner and text are complete, so the record has nothing left to undo and
                    // the killed text stays.
                    calls.onUnlink = [](const char* path) {
                      if (isFile(path, kJournal)) crash();
                      return realSystemCalls().unlink(path);
                    };
                  },
                  kFileAndJournal, kBanner + killedText() + kNextText}),
    [](const auto& info) { return std::string(info.param.name); });

// What a user may do to jact.txt between the crash and the next save: the next save then removes
// nothing, as it cannot tell the torn text from the user's bytes.
struct EditCase {
  const char* name;
  std::function<void(const std::filesystem::path& file)> edit;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditsAfterACrash : public ::testing::TestWithParam<EditCase> {};

// The edited bytes are read back before the next save, and that save may only add its own text
// behind them and clear the record away.
TEST_P(EditsAfterACrash, AreNeverUndone) {
  TempFolder folder;
  leaveATornSave(folder.path());
  const std::filesystem::path file = folder / "jact.txt";
  GetParam().edit(file);
  const std::string edited = readBytes(file);

  saveOn(folder.path(), kNextRows, FileSystem::Usual);
  EXPECT_EQ(readBytes(file), edited + kNextText);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditsAfterACrash,
    ::testing::Values(
        EditCase{"RewrittenInPlaceWithOtherBytes",
                 [](const auto& file) {
                   // Byte 5000 lies inside the torn text, and the length stays at 8192. Only a
                   // comparison of the bytes can show this edit, not the size.
                   std::string bytes = readBytes(file);
                   bytes[5000] = '!';
                   writeBytes(file, bytes);
                 }},
        EditCase{"EditedJustBeforeTheTornText",
                 [](const auto& file) {
                   // The changed byte belongs to the old content, and the torn text itself is
                   // intact. The rename also puts a new file in place of the one the killed save
                   // had open.
                   std::string bytes = readBytes(file);
                   bytes[2] = '!';
                   writeBytes(file.parent_path() / "copie", bytes);
                   std::filesystem::rename(file.parent_path() / "copie", file);
                 }},
        EditCase{"CutShorterThanBefore", [](const auto& file) { std::filesystem::resize_file(file, 3); }},
        EditCase{"CutInsideTheTornText", [](const auto& file) { std::filesystem::resize_file(file, 6000); }},
        EditCase{"WrittenOnByHand",
                 [](const auto& file) {
                   // The torn text is still there in full, but removing it would take the user's
                   // note with it.
                   std::string bytes = readBytes(file);
                   bytes += "une note\r\n";
                   writeBytes(file, bytes);
                 }},
        EditCase{"WrittenOnPastTheSavesEnd",
                 [](const auto& file) {
                   // The file grows from 8192 to 28192 bytes, so bytes now stand even where the
                   // killed save would have ended.
                   std::string bytes = readBytes(file);
                   bytes += std::string(20000, 'n');
                   writeBytes(file, bytes);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// With jact.txt gone the record describes nothing that exists: the save must go the way of a first
// save, banner included, and still remove the record.
TEST(EditsAfterACrash, ARemovedFileIsMadeAnewAndTheRecordGoes) {
  TempFolder folder;
  leaveATornSave(folder.path());
  std::filesystem::remove(folder / "jact.txt");
  saveOn(folder.path(), kNextRows, FileSystem::Usual);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBanner + kNextText);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

// A save without rows adds nothing, so the result is exactly kBefore: the torn text is gone and no
// new text follows.
TEST(MendingAfterACrash, IsDoneByASaveOfAnEmptyBoxToo) {
  TempFolder folder;
  leaveATornSave(folder.path());
  saveOn(folder.path(), {}, FileSystem::Usual);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

// Programs that all save at once after a crash: one mends, and every text lands whole after it.
TEST(MendingAfterACrash, IsDoneOnceWhenManyProgramsSaveAtOnce) {
  TempFolder folder;
  leaveATornSave(folder.path());
  std::vector<testing::RunningChild> children;
  for (int i = 0; i < 8; ++i) {
    children.push_back(testing::startChild([&, i] {
      appendToSaveFile(folder.path(), std::vector<std::string>{"programme " + std::to_string(i)}, kBanner,
                       SaveOptions{std::chrono::seconds(30)});
    }));
  }
  for (const auto& child : children) {
    const auto outcome = testing::waitForChild(child);
    EXPECT_TRUE(outcome.returned) << outcome.message;
  }
  const std::string content = readBytes(folder / "jact.txt");
  // If two programs both cut the file, the second would take away a text that had landed after the
  // first cut, and a line would be missing below.
  ASSERT_EQ(content.substr(0, kBefore.size()), kBefore);
  std::vector<std::string> lines;
  // Splits the rest at each "\r\n" and goes on 2 bytes after its start. The assertion also ends
  // the loop when a last line has no end, where find would give npos.
  for (std::size_t at = kBefore.size(); at < content.size();) {
    const auto end = content.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(content.substr(at, end - at));
    at = end + 2;
  }
  // The programs finish in no fixed order. After sorting, the lines can be compared with the
  // expected ones, which are in order already since the numbers have one digit.
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) expected.push_back("programme " + std::to_string(i));
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

// A save that cannot mend says why and keeps the file as the crash left it, and the record: the next
// save tries again, and mends it.
struct MendFailureCase {
  const char* name;
  std::function<void(ScriptedSystemCalls&)> script;
  std::string message;
  // 8192 is the full torn length, for a save that failed before cutting; kBefore.size() means that
  // the cut was made before the failure.
  std::size_t lengthAfter;  // of jact.txt after the failed save
};

void PrintTo(const MendFailureCase& c, std::ostream* out) { *out << c.name; }

class MendFailures : public ::testing::TestWithParam<MendFailureCase> {};

// Runs two saves on one torn file: the first with the scripted failure, the second with calls that
// work. The second proves that the failed one left enough behind to mend from.
TEST_P(MendFailures, AreReportedAndTheRecordStays) {
  const MendFailureCase& c = GetParam();
  TempFolder folder;
  leaveATornSave(folder.path());
  const std::string torn = readBytes(folder / "jact.txt");
  ScriptedSystemCalls calls;
  c.script(calls);
  // Stays empty if the save does not throw, and then differs from each message in the table.
  // Exceptions other than IoError are not caught here and fail the test.
  std::string message;
  try {
    appendToSaveFile(folder.path(), kNextRows, kBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  } catch (const IoError& error) {
    message = error.what();
  }
  EXPECT_EQ(message, c.message);
  // The substr compares the bytes as well as the length, so a failed save may neither add to the
  // file nor change what it keeps.
  EXPECT_EQ(readBytes(folder / "jact.txt"), torn.substr(0, c.lengthAfter));
  EXPECT_EQ(folder.entries(), kFileAndJournal) << "the record stays";

  saveOn(folder.path(), kNextRows, FileSystem::Usual);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

// The scripts refuse the steps of mending one at a time: the read of the record, the read of the
// torn bytes, the cut and the sync after it. EPERM gives the message about refused access, and
// EIO, which is 5, appears by its number.
INSTANTIATE_TEST_SUITE_P(
    Table, MendFailures,
    ::testing::Values(
        MendFailureCase{
            "CutRefused",
            [](ScriptedSystemCalls& calls) { calls.onFtruncate = [](int, off_t) { return failWith(EPERM); }; },
            "Accès au fichier refusé", 8192},
        MendFailureCase{"TornBytesUnreadable",
                        [](ScriptedSystemCalls& calls) {
                          // Fails only for jact.txt. The record can still be read, so the save
                          // knows of the torn text but cannot compare its bytes, and must not cut.
                          calls.onPread = [](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
                            if (fileNameOf(fd) == "jact.txt") return failWith(EIO);
                            return realSystemCalls().pread(fd, buffer, size, offset);
                          };
                        },
                        "Erreur E/S 5", 8192},
        MendFailureCase{"RecordUnreadable",
                        [](ScriptedSystemCalls& calls) {
                          calls.onPread = [](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
                            if (fileNameOf(fd) == kJournal) return failWith(EIO);
                            return realSystemCalls().pread(fd, buffer, size, offset);
                          };
                        },
                        "Erreur E/S 5", 8192},
        MendFailureCase{"SyncAfterTheCutFails",
                        [](ScriptedSystemCalls& calls) {
                          // The file is already down to kBefore when this fails. The old record
                          // must still stay, because the cut is not known to be on the disk; the
                          // next save then has nothing left to cut.
                          calls.onFsync = [](int fd) {
                            if (fileNameOf(fd) == "jact.txt") return failWith(EIO);
                            return realSystemCalls().fsync(fd);
                          };
                        },
                        "Erreur E/S 5", kBefore.size()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat

namespace jactomat {
namespace {

// A power cut keeps only what was synced. What each save syncs, and in what order, is what makes it
// safe (save_journal.h, rules 2 and 3): the record is on the disk, whole and in its place, before the
// first byte of the text is written; the text is on the disk before the record goes; a cut is on the
// disk before a new record takes the old one's place.
class LoggedCalls : public ScriptedSystemCalls {
 public:
  // limitTo has to come first, since it sets the hooks that make the file system refuse links or
  // renames, and the assignments below replace them. The hooks hold this, so an object must be
  // used where it was made: a copy's hooks would write into the first one's log.
  explicit LoggedCalls(FileSystem fs) {
    limitTo(*this, fs);
    // Copies of the refusing hooks, empty where the file system allows the call. Without them the
    // logging hooks would call the real system and NoLinks would behave as Usual.
    const auto limitedLink = onLink;
    const auto limitedRename = onRenameNoReplace;
    // One entry for each call, so the expected logs also say that the record and the text are each
    // written with a single write.
    onWrite = [this](int fd, const void* buffer, std::size_t size) {
      log.push_back("write " + fileNameOf(fd));
      return realSystemCalls().write(fd, buffer, size);
    };
    onFsync = [this](int fd) {
      // The folder is synced through a descriptor too. Its name differs from run to run, so it is
      // logged under a fixed word.
      struct stat status {};
      realSystemCalls().fstat(fd, &status);
      log.push_back(S_ISDIR(status.st_mode) ? "sync folder" : "sync " + fileNameOf(fd));
      return realSystemCalls().fsync(fd);
    };
    onFtruncate = [this](int fd, off_t length) {
      log.push_back("cut " + fileNameOf(fd));
      return realSystemCalls().ftruncate(fd, length);
    };
    // Logged before the call, so a refused link also appears. The logs of saves without hard links
    // contain "link" for this reason.
    onLink = [this, limitedLink](const char* existing, const char* newName) {
      log.push_back("link");
      return limitedLink ? limitedLink(existing, newName) : realSystemCalls().link(existing, newName);
    };
    onRename = [this](const char* existing, const char* newName) {
      log.push_back("rename to " + std::filesystem::path(newName).filename().string());
      return realSystemCalls().rename(existing, newName);
    };
    onRenameNoReplace = [this, limitedRename](const char* existing, const char* newName) {
      log.push_back("rename without replacing");
      return limitedRename ? limitedRename(existing, newName) : realSystemCalls().renameNoReplace(existing, newName);
    };
    // Only what was there: removing what is not changes nothing on the disk.
    onUnlink = [this](const char* path) {
      const int result = realSystemCalls().unlink(path);
      if (result == 0) log.push_back("remove " + std::filesystem::path(path).filename().string());
      return result;
    };
  }
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// The sync before the rename makes sure that the final name cannot lead to a half-written record
// after a power cut, and the sync of the folder puts the new name itself on the disk.
const Log kRecordMade = {"write .jact.txt.journal.new", "sync .jact.txt.journal.new", "rename to .jact.txt.journal",
                         "sync folder"};

// Takes the left list by value and adds to that copy, so the shared kRecordMade is not changed.
Log operator+(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SyncOrder, OfAnAppend) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", kBefore);
  LoggedCalls calls(FileSystem::Usual);
  appendToSaveFile(folder.path(), kNextRows, kBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  // No sync follows the removal. Should a power cut bring the record back, the text it speaks of
  // is whole, and the next save keeps it as in the case BeforeTheRecordGoes.
  const auto expected = kRecordMade + Log{"write jact.txt", "sync jact.txt", "remove .jact.txt.journal"};
  EXPECT_EQ(calls.log, expected);
}

TEST(SyncOrder, OfAMendThenAnAppend) {
  TempFolder folder;
  leaveATornSave(folder.path());
  // The logging starts after the crash was staged, so the log holds only the steps of the mending
  // save.
  LoggedCalls calls(FileSystem::Usual);
  appendToSaveFile(folder.path(), kNextRows, kBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  // The new record takes the place of the one the crash left.
  const auto expected = Log{"cut jact.txt", "sync jact.txt"} + kRecordMade +
                        Log{"write jact.txt", "sync jact.txt", "remove .jact.txt.journal"};
  EXPECT_EQ(calls.log, expected);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
}

TEST(SyncOrder, OfAFirstSave) {
  TempFolder folder;
  LoggedCalls calls(FileSystem::Usual);
  appendToSaveFile(folder.path(), kNextRows, kBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  // No record is needed here, since jact.txt appears only once its content is synced. One sync of
  // the folder at the end covers both the new name and the removed one. The inner parentheses keep
  // the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(calls.log, (Log{"write .jact.txt.0", "sync .jact.txt.0", "link", "remove .jact.txt.0", "sync folder"}));
}

TEST(SyncOrder, OfAFirstSaveWithoutHardLinks) {
  TempFolder folder;
  LoggedCalls calls(FileSystem::NoLinks);
  appendToSaveFile(folder.path(), kNextRows, kBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  // The refused link is followed by a rename, which takes the hidden name away itself, so no
  // removal is logged.
  EXPECT_EQ(calls.log,
            (Log{"write .jact.txt.0", "sync .jact.txt.0", "link", "rename without replacing", "sync folder"}));
}

TEST(SyncOrder, OfAFirstSaveInPlace) {
  TempFolder folder;
  // Both ways of naming the hidden file fail, so it is removed and the save starts again in place.
  // The folder is synced before the record goes: otherwise a power cut could lose the name
  // jact.txt and leave no record of its creation.
  LoggedCalls calls(FileSystem::NoLinksNorRenames);
  appendToSaveFile(folder.path(), kNextRows, kBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  // The record of the creation is on the disk before the file exists.
  const auto expected =
      Log{"write .jact.txt.0", "sync .jact.txt.0", "link", "rename without replacing", "remove .jact.txt.0"} +
      kRecordMade + Log{"write jact.txt", "sync jact.txt", "sync folder", "remove .jact.txt.journal"};
  EXPECT_EQ(calls.log, expected);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBanner + kNextText);
}

}  // namespace
}  // namespace jactomat

namespace jactomat {
namespace {

// Hidden files in the folder before a save, and which of them the save removes: only its own kind of
// leftovers, and never one that a program holds locked (a save still writing it).
struct LeftoverCase {
  const char* name;
  bool saveFileExists;                // the save appends, or makes the file
  std::vector<std::string> files;     // hidden files made before the save
  std::vector<std::string> lockedBy;  // of those, the ones another process holds locked
  std::vector<std::string> expected;  // the folder's entries after the save
};

void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << c.name; }

class Leftovers : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(Leftovers, AreRemovedWhenNoProgramHoldsThem) {
  const LeftoverCase& c = GetParam();
  TempFolder folder;
  // The two values lead to different ways through the save, an append or a first save, and
  // leftovers have to be cleared on both.
  if (c.saveFileExists) writeBytes(folder / "jact.txt", kBefore);
  for (const auto& name : c.files) writeBytes(folder / name, "reste");
  std::vector<std::filesystem::path> locked;
  for (const auto& name : c.lockedBy) locked.push_back(folder / name);
  // As a save still writing them holds them.
  const testing::LocksHeldElsewhere writers(locked, testing::LockKind::Flock);
  ASSERT_TRUE(writers.locked());

  saveOn(folder.path(), kNextRows, FileSystem::Usual);
  EXPECT_EQ(folder.entries(), c.expected);
  EXPECT_EQ(readBytes(folder / "jact.txt"), (c.saveFileExists ? kBefore : kBanner) + kNextText);
}

// The names removed end in one digit from 0 to 7 or in sixteen lower-case hexadecimal digits.
// NotOurs lists near misses that stay: the digit 8, a letter, four digits, upper-case digits, no
// leading dot and a capital J. When .jact.txt.0 is held by another program, the first save still
// succeeds and leaves that file where it is.
INSTANTIATE_TEST_SUITE_P(
    Table, Leftovers,
    ::testing::Values(
        LeftoverCase{"OfTheEightNamesBeforeAnAppend", true, {".jact.txt.0", ".jact.txt.3", ".jact.txt.7"}, {},
                     {"jact.txt"}},
        LeftoverCase{"OfTheEightNamesBeforeAFirstSave", false, {".jact.txt.0", ".jact.txt.1"}, {}, {"jact.txt"}},
        LeftoverCase{"StillWritten", true, {".jact.txt.0", ".jact.txt.1"}, {".jact.txt.1"},
                     {".jact.txt.1", "jact.txt"}},
        LeftoverCase{"StillWrittenBeforeAFirstSave", false, {".jact.txt.0", ".jact.txt.1"}, {".jact.txt.0"},
                     {".jact.txt.0", "jact.txt"}},
        LeftoverCase{"OfSixteenDigitsBeforeAFirstSave", false, {".jact.txt.0123456789abcdef"}, {}, {"jact.txt"}},
        LeftoverCase{"OfSixteenDigitsStillWritten", false,
                     {".jact.txt.0123456789abcdef", ".jact.txt.fedcba9876543210"}, {".jact.txt.fedcba9876543210"},
                     {".jact.txt.fedcba9876543210", "jact.txt"}},
        LeftoverCase{"NotOurs", false,
                     {".jact.txt.8", ".jact.txt.a", ".jact.txt.bak", ".jact.txt.0123", ".jact.txt.0123456789ABCDEF",
                      "jact.txt.0", ".Jact.txt.0"},
                     {},
                     {".Jact.txt.0", ".jact.txt.0123", ".jact.txt.0123456789ABCDEF", ".jact.txt.8", ".jact.txt.a",
                      ".jact.txt.bak", "jact.txt", "jact.txt.0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory, a symbolic link and a named pipe all bear names that a leftover could have. An
// ordinary blocking open of the pipe for reading would hang with no writer, so the save must also
// finish here. The link's target has to keep its content.
TEST(Leftovers, ThatAreNoFilesAreLeftAlone) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", kBefore);
  std::filesystem::create_directory(folder / ".jact.txt.0");
  writeBytes(folder / "cible", "reste");
  std::filesystem::create_symlink("cible", folder / ".jact.txt.1");
  ASSERT_EQ(::mkfifo((folder / ".jact.txt.2").c_str(), 0644), 0);
  saveOn(folder.path(), kNextRows, FileSystem::Usual);
  const std::vector<std::string> expected = {".jact.txt.0", ".jact.txt.1", ".jact.txt.2", "cible", "jact.txt"};
  EXPECT_EQ(folder.entries(), expected);
  EXPECT_EQ(readBytes(folder / "cible"), "reste");
}

// A save takes a leftover for its own in the instant between another save making its hidden file and
// locking it: that save then makes another one, and nothing is lost.
TEST(Leftovers, TakenAwayBeforeTheirSaveLocksThem) {
  TempFolder folder;
  ScriptedSystemCalls calls;
  // taken lives inside the lambda, which is why it is mutable, and it lets the removal happen once
  // only. Otherwise each new .jact.txt.0 would be taken away as well.
  calls.onFlock = [&folder, taken = false](int fd, int operation) mutable {
    if (!taken && fileNameOf(fd) == ".jact.txt.0") {
      taken = true;
      // The descriptor stays valid after its name is gone, so the real flock below still succeeds.
      // The save therefore has to find out in another way that the file it locked is no longer in
      // the folder.
      realSystemCalls().unlink((folder / ".jact.txt.0").c_str());
    }
    return realSystemCalls().flock(fd, operation);
  };
  appendToSaveFile(folder.path(), kNextRows, kBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBanner + kNextText);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

}  // namespace
}  // namespace jactomat
