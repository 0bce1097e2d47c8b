// SPDX-License-Identifier: GPL-3.0-or-later
// Saves killed with SIGKILL at random moments, as kill -9, a power cut or a session killed at logout
// would, with texts of 4 KB to 2 MB, and with something odd in the way of the save's record; every save
// of the next process first mends what the kill left. After one last clean save, the file is the banner,
// once, then whole texts only, and nothing is left beside it nor in the state folder. Each run prints how
// many kills landed where.
//
// The runs are kept short here; JACTOMAT_KILL_SCALE=5 (as the saving benchmark script sets it) makes
// them five times longer: 300 kills at 4 KB, 100 at 256 KB and 50 at 2 MB, 500 with each thing in the
// record's way.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "saving/banner.h"
#include "tests/support/child_process.h"
#include "tests/support/full_disk.h"
#include "saving/save_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::TempFolder;

const std::string kBanner = saveFileBanner("jactomat.example.org", 2026);
constexpr std::size_t kRowWidth = 100;

int scale() {
  const char* value = std::getenv("JACTOMAT_KILL_SCALE");
  const int n = value ? std::atoi(value) : 1;
  return n > 0 ? n : 1;
}

// The rows of the text tagged `tag`, of about `size` bytes: a first row that says how many rows follow,
// so that the text can be told whole from cut when read back.
std::vector<std::string> rowsOf(const std::string& tag, std::size_t size) {
  const std::size_t count = std::max<std::size_t>(1, size / (kRowWidth + 2));
  std::vector<std::string> rows;
  rows.reserve(count + 1);
  rows.push_back("texte " + tag + " " + std::to_string(count));
  for (std::size_t i = 0; i < count; ++i) {
    std::string row = tag + " ligne " + std::to_string(i) + " ";
    row.resize(kRowWidth, static_cast<char>('a' + i % 26));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string bytesOf(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "\r\n";
  return text;
}

// Reads whole texts of `content` from `at`, moving `at` past each; true when what follows is one text
// cut short (nothing else is ever allowed).
bool readWholeTexts(const std::string& content, std::size_t& at, int& texts) {
  const std::string_view start = "texte ";
  while (at < content.size()) {
    const auto lineEnd = content.find("\r\n", at);
    if (lineEnd == std::string::npos) {
      // Cut in its first row.
      const std::string rest = content.substr(at);
      EXPECT_TRUE(rest.starts_with(start) || start.starts_with(rest)) << "neither a text nor a cut one at " << at;
      return true;
    }
    const std::string first = content.substr(at, lineEnd - at);
    const auto afterTag = first.find(' ', start.size());
    if (!first.starts_with(start) || afterTag == std::string::npos) {
      ADD_FAILURE() << "not a text at " << at << ": " << first.substr(0, 40);
      return true;
    }
    const std::string tag = first.substr(start.size(), afterTag - start.size());
    const std::size_t count = std::stoul(first.substr(afterTag + 1));
    const std::string expected = bytesOf(rowsOf(tag, count * (kRowWidth + 2)));
    const std::string rest = content.substr(at, expected.size());
    if (rest.size() < expected.size()) {
      EXPECT_EQ(rest, expected.substr(0, rest.size())) << "a cut text that is not the text's start, at " << at;
      return true;
    }
    if (rest != expected) {
      ADD_FAILURE() << "text " << tag << " at " << at << " is not whole";
      return true;
    }
    at += expected.size();
    ++texts;
  }
  return false;
}

enum class Start { WithAFile, WithoutAFile };

// What is in the record's way: nothing, an odd entry planted at its place before every kill (while no
// record lies there), or a folder that refuses it (the record then goes to the state folder).
enum class InTheWay { Nothing, Link, DanglingLink, Fifo, Socket, Folder, FolderNotWritable, NoFreeInode };

struct KillRun {
  const char* name;
  std::size_t textSize;
  int kills;  // at scale 1
  Start start;
  bool hardLinks = true;
  bool atomicRenames = true;
  InTheWay inTheWay = InTheWay::Nothing;
};

void PrintTo(const KillRun& run, std::ostream* out) { *out << run.name; }

const std::string kLinkTarget = "cible";
const std::string kLinkTargetContent = "intact\r\n";

// Puts the odd entry of `inTheWay` at the record's place in `folder`, unless something lies there.
void plant(const std::filesystem::path& folder, InTheWay inTheWay) {
  const std::filesystem::path place = folder / ".jact.txt.journal";
  struct stat status {};
  if (::lstat(place.c_str(), &status) == 0) return;
  switch (inTheWay) {
    case InTheWay::Link:
      std::filesystem::create_symlink(kLinkTarget, place);
      break;
    case InTheWay::DanglingLink:
      std::filesystem::create_symlink("nulle-part", place);
      break;
    case InTheWay::Fifo:
      ::mkfifo(place.c_str(), 0644);
      break;
    case InTheWay::Socket:
      testing::makeSocket(place);
      break;
    case InTheWay::Folder:
      std::filesystem::create_directory(place);
      break;
    default:
      break;
  }
}

class KilledSaves : public ::testing::TestWithParam<KillRun> {};

// Kills are of two kinds, taking turns: one at any moment of a save, the other aimed at its writing of
// the text (or of a new file), where a kill cuts a text. No save fails: each is either killed or done.
TEST_P(KilledSaves, LeaveWholeTextsOnlyAndNoLeftovers) {
  const KillRun& run = GetParam();
  const int kills = run.kills * scale();
  TempFolder temp;
  TempFolder stateParent;
  std::unique_ptr<testing::NoFreeInodes> noFreeInode;
  std::filesystem::path where = temp.path();
  const std::filesystem::path state = stateParent / "etat";
  std::filesystem::create_directory(state);
  // Saves as the user nobody, who may write jact.txt but not in its folder: run as root.
  const bool asNobody = run.inTheWay == InTheWay::FolderNotWritable;
  if (asNobody) {
    if (::geteuid() != 0) GTEST_SKIP() << "saving as another user in a folder it may not write needs root's rights";
    ASSERT_EQ(::chown(state.c_str(), testing::kNobody, testing::kNoGroup), 0);
  }
  if (run.inTheWay == InTheWay::NoFreeInode) {
    noFreeInode = std::make_unique<testing::NoFreeInodes>();
    if (!noFreeInode->available()) GTEST_SKIP() << "mounting a file system without free inodes needs root's rights";
    where = noFreeInode->folder();
  }
  if (run.inTheWay == InTheWay::Link) testing::writeBytes(where / kLinkTarget, kLinkTargetContent);
  const auto file = where / "jact.txt";
  // The save's system calls; `beforeWrite` and `afterWrite` are told of each write of a text or a new
  // file (not of a record).
  using Hook = std::function<void()>;
  const auto callsFor = [&](Hook beforeWrite, Hook afterWrite) {
    auto calls = std::make_unique<testing::ScriptedSystemCalls>();
    if (!run.hardLinks) testing::withoutHardLinks(*calls, run.atomicRenames);
    calls->onWrite = [beforeWrite = std::move(beforeWrite), afterWrite = std::move(afterWrite)](
                         int fd, const void* buffer, std::size_t size) {
      const bool record = testing::fileNameOf(fd).ends_with(".journal.new");
      if (!record) beforeWrite();
      const ssize_t written = realSystemCalls().write(fd, buffer, size);
      if (!record) afterWrite();
      return written;
    };
    return calls;
  };
  const auto save = [&](const std::vector<std::string>& rows, Hook beforeWrite = [] {}, Hook afterWrite = [] {}) {
    const auto calls = callsFor(std::move(beforeWrite), std::move(afterWrite));
    appendToSaveFile(where, rows, kBanner, SaveOptions{std::chrono::seconds(30), calls.get(), state});
  };

  // How long a save and each of its writes take here, so that kills fall within them.
  using Clock = std::chrono::steady_clock;
  const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  std::vector<double> saveTimes;
  std::vector<double> writeTimes;  // of the first calibration save
  if (run.start == Start::WithAFile) save({"mesure"});
  for (int i = 0; i < 3; ++i) {
    const auto rows = rowsOf("mesure" + std::to_string(i), run.textSize);
    Clock::time_point writing;
    const auto begin = Clock::now();
    const auto written = [&] {
      if (i == 0) writeTimes.push_back(micros(Clock::now() - writing));
    };
    save(rows, [&] { writing = Clock::now(); }, written);
    saveTimes.push_back(micros(Clock::now() - begin));
    // The runs that start without a file measure first saves.
    if (run.start == Start::WithoutAFile) std::filesystem::remove(file);
  }
  std::sort(saveTimes.begin(), saveTimes.end());
  std::filesystem::remove(file);
  if (run.start == Start::WithAFile) save({"debut"});
  if (asNobody) {
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(where.c_str(), 0755), 0);
  }
  if (noFreeInode) noFreeInode->fill();
  ASSERT_FALSE(writeTimes.empty());

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> anyMoment(0.0, 1.2 * saveTimes[1]);
  std::uniform_int_distribution<std::size_t> whichWrite(0, writeTimes.size() - 1);
  int cutTexts = 0;
  int hiddenFiles = 0;
  int records = 0;
  std::size_t wholeEnd = 0;  // the file up to here is known to be whole texts
  // Beside jact.txt, what is no leftover of a save: what the run itself put there.
  const auto ownedByTheRun = [&](const std::string& name) {
    return name.starts_with("plein-") || (run.inTheWay == InTheWay::Link && name == kLinkTarget) ||
           (run.inTheWay == InTheWay::Folder && name == ".jact.txt.journal");
  };

  for (int kill = 0; kill < kills; ++kill) {
    plant(where, run.inTheWay);
    const bool aimed = kill % 2 == 1;
    int signals[2];
    ASSERT_EQ(::pipe(signals), 0);
    const auto child = testing::startChild([&, kill] {
      ::close(signals[0]);
      if (asNobody) testing::becomeNobody();
      for (int n = 0;; ++n) {
        const auto rows = rowsOf(std::to_string(kill) + "-" + std::to_string(n), run.textSize);
        if (::write(signals[1], "s", 1) != 1) ::_exit(1);
        save(rows, [&] {
          if (::write(signals[1], "w", 1) != 1) ::_exit(1);
        });
      }
    });
    ::close(signals[1]);
    // Aimed: the kill falls within one of the writes of the first save, chosen at random.
    double delay = anyMoment(random);
    std::size_t writesToWait = 0;
    if (aimed) {
      const std::size_t write = whichWrite(random);
      writesToWait = write + 1;
      delay = std::uniform_real_distribution<double>(0.0, writeTimes[write])(random);
    }
    char byte = 0;
    bool started = ::read(signals[0], &byte, 1) == 1 && byte == 's';
    for (std::size_t i = 0; started && i < writesToWait; ++i) {
      started = ::read(signals[0], &byte, 1) == 1 && byte == 'w';
    }
    if (started) std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay));
    ::kill(child.pid, SIGKILL);
    const testing::ChildOutcome outcome = testing::waitForChild(child);
    ::close(signals[0]);
    ASSERT_FALSE(outcome.returned);
    ASSERT_NE(outcome.message.find("without a report"), std::string::npos) << "a save failed: " << outcome.message;

    // What the kill left.
    bool hidden = false;
    bool record = !std::filesystem::is_empty(state);
    for (const auto& name : testing::entriesOf(where)) {
      if (ownedByTheRun(name)) continue;
      if (name.starts_with(".jact.txt.journal")) {
        record = true;
      } else if (name.starts_with(".jact.txt.")) {
        hidden = true;
      }
    }
    records += record ? 1 : 0;
    hiddenFiles += hidden ? 1 : 0;
    if (run.inTheWay == InTheWay::Link) {
      ASSERT_EQ(testing::readBytes(where / kLinkTarget), kLinkTargetContent) << "written through a link";
    }
    if (!std::filesystem::exists(file)) continue;
    const std::string content = testing::readBytes(file);
    if (run.start == Start::WithoutAFile) {
      // Every kill falls in a first save: a whole file goes, so that the next save makes it again; a
      // file cut short stays for the next save to mend.
      std::size_t at = kBanner.size();
      int texts = 0;
      if (content.starts_with(kBanner) && !readWholeTexts(content, at, texts)) {
        std::filesystem::remove(file);
      } else {
        ++cutTexts;
      }
      continue;
    }
    ASSERT_GE(content.size(), wholeEnd);
    std::size_t at = std::max(wholeEnd, kBanner.size() + std::string("debut\r\n").size());
    int texts = 0;
    const bool cut = readWholeTexts(content, at, texts);
    if (::testing::Test::HasFailure()) break;
    wholeEnd = at;
    cutTexts += cut ? 1 : 0;
  }

  // One clean save, then the whole file read back.
  plant(where, run.inTheWay);
  if (asNobody) {
    const testing::ChildOutcome outcome = testing::runInChild([&] {
      testing::becomeNobody();
      save({"fin"});
    });
    ASSERT_TRUE(outcome.returned) << outcome.message;
  } else {
    save({"fin"});
  }
  const std::string content = testing::readBytes(file);
  ASSERT_TRUE(content.starts_with(kBanner)) << "the file does not start with the banner";
  EXPECT_EQ(content.find(kBanner, 1), std::string::npos) << "the banner is written more than once";
  std::size_t at = kBanner.size();
  if (run.start == Start::WithAFile) {
    ASSERT_EQ(content.compare(at, 7, "debut\r\n"), 0);
    at += 7;
  }
  ASSERT_TRUE(content.ends_with("fin\r\n"));
  int texts = 0;
  EXPECT_FALSE(readWholeTexts(content.substr(0, content.size() - 5), at, texts)) << "a cut text stayed in the file";
  std::vector<std::string> left;
  for (const auto& name : testing::entriesOf(where)) {
    if (!ownedByTheRun(name)) left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>{"jact.txt"}) << "leftovers beside the file";
  EXPECT_TRUE(std::filesystem::is_empty(state)) << "leftovers in the state folder";

  std::cout << "[ kills    ] " << run.name << ": " << kills << " kills, half of them aimed at the writing (seed "
            << seed << "; a save " << static_cast<int>(saveTimes[1]) << " us, its longest write "
            << static_cast<int>(*std::max_element(writeTimes.begin(), writeTimes.end())) << " us): " << cutTexts
            << " left a text cut, " << hiddenFiles << " a hidden file of a first save, " << records
            << " a record; all mended: " << texts << " whole texts in the end, no leftover" << std::endl;
  RecordProperty("kills", kills);
  RecordProperty("cut_texts", cutTexts);
  RecordProperty("hidden_files", hiddenFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KilledSaves,
    ::testing::Values(KillRun{"Texts4KB", 4 << 10, 60, Start::WithAFile},
                      KillRun{"Texts256KB", 256 << 10, 20, Start::WithAFile},
                      KillRun{"Texts2MB", 2 << 20, 10, Start::WithAFile},
                      KillRun{"FirstSaves", 4 << 10, 40, Start::WithoutAFile},
                      KillRun{"FirstSavesWithoutHardLinks", 4 << 10, 30, Start::WithoutAFile, false, true},
                      KillRun{"FirstSavesInPlace", 4 << 10, 30, Start::WithoutAFile, false, false},
                      KillRun{"TextsInPlaceFileSystem", 256 << 10, 10, Start::WithAFile, false, false},
                      // Whatever is in the record's way: 100 kills each.
                      KillRun{"LinkInTheRecordsPlace", 16 << 10, 100, Start::WithAFile, true, true, InTheWay::Link},
                      KillRun{"DanglingLinkInTheRecordsPlace", 16 << 10, 100, Start::WithAFile, true, true,
                              InTheWay::DanglingLink},
                      KillRun{"FifoInTheRecordsPlace", 16 << 10, 100, Start::WithAFile, true, true, InTheWay::Fifo},
                      KillRun{"SocketInTheRecordsPlace", 16 << 10, 100, Start::WithAFile, true, true, InTheWay::Socket},
                      KillRun{"FolderInTheRecordsPlace", 16 << 10, 100, Start::WithAFile, true, true, InTheWay::Folder},
                      KillRun{"FolderNotWritable", 16 << 10, 100, Start::WithAFile, true, true,
                              InTheWay::FolderNotWritable},
                      KillRun{"NoFreeInode", 16 << 10, 100, Start::WithAFile, true, true, InTheWay::NoFreeInode}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat
