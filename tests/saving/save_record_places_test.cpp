// SPDX-License-Identifier: GPL-3.0-or-later
// Where a save keeps its record, and which records the next save trusts (save_journal.h, rules 4 to 6):
// a torn text is mended whatever route leads to the file and wherever its record had to go; odd entries
// in the record's place are replaced or passed over, never followed; a record of another user, or of the
// program's first version, never cuts anything.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "saving/save_file.h"
#include "saving/save_journal.h"
#include "tests/saving/crashing_saves.h"
#include "tests/support/child_process.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::FileSystem;
using testing::kBefore;
using testing::kNextRows;
using testing::kNextText;
using testing::leaveATornSave;
using testing::readBytes;
using testing::saveOn;
using testing::ScriptedSystemCalls;
using testing::TempFolder;
using testing::writeBytes;

const std::string& kRecord = testing::kRecordName;
const std::vector<std::string> kJustTheFile = {"jact.txt"};

TEST(RoutesAfterACrash, AFileCopiedUnderANewNameIsMended) {
  TempFolder folder;
  leaveATornSave(folder.path());
  // As an editor saves: the same bytes in a new file, renamed over the old one (another inode).
  const std::string torn = readBytes(folder / "jact.txt");
  writeBytes(folder / "copie", torn);
  std::filesystem::rename(folder / "copie", folder / "jact.txt");
  saveOn(folder.path(), kNextRows);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
  EXPECT_EQ(folder.entries(), kJustTheFile);
}

// jact.txt in `real`, and in `other` a link to it.
struct LinkedFolders {
  TempFolder real;
  TempFolder other;
  LinkedFolders() { std::filesystem::create_symlink(real / "jact.txt", other / "jact.txt"); }
};

TEST(RoutesAfterACrash, ThroughALinkFromAnotherFolderIsMendedThroughEither) {
  for (const bool crashThroughTheLink : {true, false}) {
    SCOPED_TRACE(crashThroughTheLink ? "cut off through the link" : "cut off in the file's folder");
    LinkedFolders folders;
    writeBytes(folders.real / "jact.txt", "");
    leaveATornSave(crashThroughTheLink ? folders.other.path() : folders.real.path());
    saveOn(crashThroughTheLink ? folders.real.path() : folders.other.path(), kNextRows);
    EXPECT_EQ(readBytes(folders.real / "jact.txt"), kBefore + kNextText);
    EXPECT_EQ(folders.real.entries(), kJustTheFile);
    EXPECT_EQ(folders.other.entries(), kJustTheFile);
    EXPECT_TRUE(std::filesystem::is_symlink(folders.other / "jact.txt"));
  }
}

TEST(RoutesAfterACrash, ARecordInTheStateFolderIsFoundOnceTheFolderTakesRecordsAgain) {
  TempFolder folder;
  TempFolder state;
  leaveATornSave(folder.path(), state.path(), testing::refuseRecordsBesideTheFile);
  ASSERT_EQ(folder.entries(), kJustTheFile);
  ASSERT_EQ(state.entries().size(), 1u) << "the record went to the state folder";
  saveOn(folder.path(), kNextRows, FileSystem::Usual, state.path());
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
  EXPECT_EQ(folder.entries(), kJustTheFile);
  EXPECT_TRUE(state.entries().empty());
}

TEST(RoutesAfterACrash, ARecordBesideTheFileIsFoundOnceTheFolderRefusesRecords) {
  TempFolder folder;
  TempFolder state;
  leaveATornSave(folder.path(), state.path());
  ASSERT_EQ(folder.entries(), (std::vector<std::string>{kRecord, "jact.txt"}));
  testing::saveRefusingRecordsBesideTheFile(folder.path(), state.path());
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
  EXPECT_EQ(folder.entries(), kJustTheFile);
  EXPECT_TRUE(state.entries().empty());
}

// Something at the record's place, or at the private name it is written under, before a save is cut off.
struct OddEntryCase {
  const char* name;
  const char* at;  // the record's name, or its private name
  std::function<void(const std::filesystem::path& entry)> plant;
  bool staysInTheWay;  // the system does not let a save replace it: the record goes to the state folder
};

void PrintTo(const OddEntryCase& c, std::ostream* out) { *out << c.name; }

class OddEntries : public ::testing::TestWithParam<OddEntryCase> {};

TEST_P(OddEntries, AreNeverFollowedAndTheCrashIsMended) {
  const OddEntryCase& c = GetParam();
  TempFolder folder;
  TempFolder state;
  writeBytes(folder / "cible", "intact");
  const std::filesystem::path entry = folder / c.at;
  c.plant(entry);

  leaveATornSave(folder.path(), state.path());
  EXPECT_EQ(readBytes(folder / "cible"), "intact");
  saveOn(folder.path(), kNextRows, FileSystem::Usual, state.path());
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
  EXPECT_EQ(readBytes(folder / "cible"), "intact") << "written through a link";
  std::vector<std::string> expected = {"cible", "jact.txt"};
  if (c.staysInTheWay) expected.insert(expected.begin(), c.at);
  EXPECT_EQ(folder.entries(), expected);
  EXPECT_TRUE(state.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddEntries,
    ::testing::Values(
        OddEntryCase{"LinkToAFile", ".jact.txt.journal",
                     [](const auto& e) { std::filesystem::create_symlink("cible", e); }, false},
        OddEntryCase{"DanglingLink", ".jact.txt.journal",
                     [](const auto& e) { std::filesystem::create_symlink("nulle-part", e); }, false},
        OddEntryCase{"Fifo", ".jact.txt.journal", [](const auto& e) { ASSERT_EQ(::mkfifo(e.c_str(), 0644), 0); },
                     false},
        OddEntryCase{"Socket", ".jact.txt.journal", [](const auto& e) { testing::makeSocket(e); }, false},
        OddEntryCase{"Folder", ".jact.txt.journal", [](const auto& e) { std::filesystem::create_directory(e); }, true},
        OddEntryCase{"FolderWithFiles", ".jact.txt.journal",
                     [](const auto& e) {
                       std::filesystem::create_directory(e);
                       writeBytes(e / "dedans", "x");
                     },
                     true},
        OddEntryCase{"FileWithASecondName", ".jact.txt.journal",
                     [](const auto& e) { std::filesystem::create_hard_link(e.parent_path() / "cible", e); }, false},
        OddEntryCase{"LinkAtThePrivateName", ".jact.txt.journal.new",
                     [](const auto& e) { std::filesystem::create_symlink("cible", e); }, false},
        OddEntryCase{"FolderAtThePrivateName", ".jact.txt.journal.new",
                     [](const auto& e) { std::filesystem::create_directory(e); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A record that would cut jact.txt to nothing: it claims that a save of 100 more bytes began on an empty
// file, and its page hashes are those of the file's bytes. Written to `record` by whoever calls this.
std::string forgedRecordFor(const std::string& fileBytes) {
  return encodeJournalEntry(journalEntryFor(JournalEntry::Kind::Append, fileBytes + std::string(100, 'x'), 0, ""));
}

const std::string kTwoPages = testing::kTestBanner + std::string(8192 - testing::kTestBanner.size(), 'v');

// Who owns a record, who owns jact.txt and with which mode: whether the save trusts the record. Without
// root's rights: the system tells the save that it runs as user 4000, that the record is `recordOwner`'s,
// and that jact.txt is as the case says; the record is a forgery that would cut the file to nothing.
struct TrustCase {
  const char* name;
  uid_t recordOwner;
  uid_t fileOwner;
  mode_t fileMode;
  std::vector<gid_t> ownersGroups;  // of the record's owner, as the user database lists them
  bool used;
};

void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.name; }

class TrustInRecords : public ::testing::TestWithParam<TrustCase> {};

constexpr uid_t kSaver = 4000;
constexpr gid_t kFilesGroup = 6000;

TEST_P(TrustInRecords, GoesToTheSaverAndToWhoeverMayWriteTheFile) {
  const TrustCase& c = GetParam();
  TempFolder folder;
  writeBytes(folder / "jact.txt", kTwoPages);
  writeBytes(folder / kRecord, forgedRecordFor(kTwoPages));
  ScriptedSystemCalls calls;
  calls.onGeteuid = [] { return kSaver; };
  calls.onGroupsOf = [&c](uid_t user) { return user == c.recordOwner ? c.ownersGroups : std::vector<gid_t>{}; };
  const auto as = [&c](int fd, struct stat* status) {
    const std::string name = testing::fileNameOf(fd);
    if (name == kRecord) status->st_uid = c.recordOwner;
    if (name == "jact.txt") {
      status->st_uid = c.fileOwner;
      status->st_gid = kFilesGroup;
      status->st_mode = S_IFREG | c.fileMode;
    }
  };
  calls.onFstat = [&as](int fd, struct stat* status) {
    const int result = realSystemCalls().fstat(fd, status);
    if (result == 0) as(fd, status);
    return result;
  };
  appendToSaveFile(folder.path(), kNextRows, testing::kTestBanner, SaveOptions{std::chrono::seconds(5), &calls, {}});
  EXPECT_EQ(readBytes(folder / "jact.txt"), c.used ? kNextText : kTwoPages + kNextText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrustInRecords,
    ::testing::Values(TrustCase{"OfTheSaver", kSaver, kSaver, 0644, {}, true},
                      TrustCase{"OfAnotherUserWhoMayNotWriteTheFile", 5000, kSaver, 0644, {5000, kFilesGroup}, false},
                      TrustCase{"OfAMemberOfTheFilesGroupThatMayWriteIt", 5000, kSaver, 0664, {5000, kFilesGroup},
                                true},
                      TrustCase{"OfAUserOutsideThatGroup", 5000, kSaver, 0664, {5000}, false},
                      TrustCase{"OfAnyoneWhenAllMayWriteIt", 5000, kSaver, 0646, {5000}, true},
                      TrustCase{"OfTheFilesOwnerWhoMayWriteIt", 5000, 5000, 0644, {5000}, true},
                      TrustCase{"OfTheFilesOwnerWhoMayNotWriteIt", 5000, 5000, 0444, {5000}, false},
                      TrustCase{"OfRootWhoMayWriteAnyFile", 0, kSaver, 0644, {0}, true},
                      TrustCase{"OfAUserTheDatabaseDoesNotKnow", 5000, kSaver, 0664, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same record, this user's, on the disk as it is: the file is cut back (which is what makes it a
// forgery's aim).
TEST(ForgedRecords, OfTheSavingUserAreUsed) {
  TempFolder folder;
  writeBytes(folder / "jact.txt", kTwoPages);
  writeBytes(folder / kRecord, forgedRecordFor(kTwoPages));
  saveOn(folder.path(), kNextRows);
  EXPECT_EQ(readBytes(folder / "jact.txt"), kNextText);
}

// A folder all may write, with the sticky bit, as /tmp: `owner` saves, `forger` plants a record.
class StickyFolder {
 public:
  StickyFolder() {
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  }
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
};

TEST(ForgedRecords, PlantedByAnotherUserInAStickyFolderLeaveTheFileUnchanged) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two users needs root's rights";
  // jact.txt is root's, and nobody may not write it: nobody's record is never read.
  StickyFolder sticky;
  const TempFolder& folder = sticky.folder();
  TempFolder state;
  writeBytes(folder / "jact.txt", kTwoPages);
  const testing::ChildOutcome outcome = testing::runInChild([&] {
    testing::becomeNobody();
    writeBytes(folder / kRecord, forgedRecordFor(kTwoPages));
  });
  ASSERT_TRUE(outcome.returned) << outcome.message;
  saveOn(folder.path(), kNextRows, FileSystem::Usual, state.path());
  EXPECT_EQ(readBytes(folder / "jact.txt"), kTwoPages + kNextText);
  // Root may replace what nobody planted.
  EXPECT_EQ(folder.entries(), kJustTheFile);
  EXPECT_TRUE(state.entries().empty());
}

TEST(FirstVersionRecords, NeverCutAnythingAndGo) {
  TempFolder folder;
  // The file as a save of the first version cut off in its second page left it, and its record.
  const std::string torn = (kBefore + testing::killedText()).substr(0, 8192);
  writeBytes(folder / "jact.txt", torn);
  writeBytes(folder / kRecord, testing::kFirstVersionRecord);
  saveOn(folder.path(), kNextRows);
  EXPECT_EQ(readBytes(folder / "jact.txt"), torn + kNextText);
  EXPECT_EQ(folder.entries(), kJustTheFile);
}

// The system's calls, with an environment of the test's own.
struct Environment final : SystemCalls {
  std::map<std::string, std::string> variables;
  const char* getenv(const char* name) override {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  }
};

TEST(StateFolder, IsTheUsersAsTheBaseDirectoriesSay) {
  Environment environment;
  environment.variables = {{"XDG_STATE_HOME", "/etat/perso"}, {"HOME", "/home/moi"}};
  EXPECT_EQ(userStateFolder(environment), "/etat/perso/jactomat");
  environment.variables["XDG_STATE_HOME"] = "relatif";  // not absolute: not to be used
  EXPECT_EQ(userStateFolder(environment), "/home/moi/.local/state/jactomat");
  environment.variables.clear();
  EXPECT_EQ(userStateFolder(environment), "");
}

TEST(StateFolder, IsMadeForTheUserAloneWhenARecordNeedsIt) {
  TempFolder folder;
  TempFolder home;
  writeBytes(folder / "jact.txt", kBefore);
  const std::filesystem::path state = home / ".local" / "state" / "jactomat";
  ScriptedSystemCalls calls;
  testing::refuseRecordsBesideTheFile(calls);
  std::vector<std::string> placed;
  calls.onRename = [&](const char* existing, const char* newName) {
    placed.push_back(newName);
    return realSystemCalls().rename(existing, newName);
  };
  appendToSaveFile(folder.path(), kNextRows, testing::kTestBanner, SaveOptions{std::chrono::seconds(5), &calls, state});
  EXPECT_EQ(readBytes(folder / "jact.txt"), kBefore + kNextText);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(std::filesystem::path(placed[0]).parent_path(), state);
  for (const auto& made : {home / ".local", home / ".local" / "state", state}) {
    EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all) << made;
  }
  EXPECT_TRUE(std::filesystem::is_empty(state));
}

}  // namespace
}  // namespace jactomat
