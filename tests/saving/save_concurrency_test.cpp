// SPDX-License-Identifier: GPL-3.0-or-later
// Programs saving to one file at the same time.
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <thread>

#include "saving/banner.h"
#include "tests/support/child_process.h"
#include "saving/save_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::TempFolder;

// Child processes save to one folder at once, and the parent then reads jact.txt and checks that
// the banner stands first and once and that no text is cut or mixed with another. The first test
// runs two processes that save many texts and also checks the order of each one's texts. The
// second starts eight processes together on an empty folder, over several rounds, so that they
// compete to make the file. Rows name their process, text and line number, which lets the parent
// tell whose bytes it reads.
constexpr int kTextsPerProcess = 200;
constexpr int kRowsPerText = 3;

// The 400 repeated letters differ by process ('a' for 0, 'b' for 1, up to 'h' for racer 7), so
// bytes of one process inside another's row show up in the comparison. They also make each text
// long enough for an interleaving to be likely to show.
std::string rowOf(int process, int text, int row) {
  std::ostringstream out;
  out << "processus " << process << " texte " << text << " ligne " << row << ' ' << std::string(400, 'a' + process);
  return out.str();
}

void saveTexts(const std::filesystem::path& folder, const std::string& banner, int process) {
  for (int text = 0; text < kTextsPerProcess; ++text) {
    std::vector<std::string> rows;
    for (int row = 0; row < kRowsPerText; ++row) rows.push_back(rowOf(process, text, row));
    appendToSaveFile(folder, rows, banner, SaveOptions{std::chrono::seconds(30)});
  }
}

TEST(ConcurrentSaves, KeepEveryTextWholeAndWriteTheBannerOnce) {
  TempFolder folder;
  const std::string banner = saveFileBanner("jactomat.example.org", 2026);
  const auto first = testing::startChild([&] { saveTexts(folder.path(), banner, 0); });
  const auto second = testing::startChild([&] { saveTexts(folder.path(), banner, 1); });
  // Both children must have ended before the file is read, or the counts below would be taken too
  // early.
  const auto firstOutcome = testing::waitForChild(first);
  const auto secondOutcome = testing::waitForChild(second);
  ASSERT_TRUE(firstOutcome.returned) << firstOutcome.message;
  ASSERT_TRUE(secondOutcome.returned) << secondOutcome.message;

  const std::string content = testing::readBytes(folder / "jact.txt");
  ASSERT_EQ(content.compare(0, banner.size(), banner), 0) << "the file does not start with the banner";
  // The search starts at 1 because the banner at 0 was just checked and would be found again.
  ASSERT_EQ(content.find(banner, 1), std::string::npos) << "the banner is written more than once";

  // The rest is whole texts, each process's in the order it saved them.
  std::istringstream rest(content.substr(banner.size()));
  // The number of the text expected next from each process; a process not seen yet starts at 0.
  std::map<int, int> nextText;
  std::string line;
  int texts = 0;
  // getline cuts at the line feed, so each line still ends with the carriage return of its "\r\n".
  while (std::getline(rest, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    // Anything that does not start with "processus 1 " is taken for process 0. A damaged line is
    // not missed by this, as the comparison with rowOf then fails.
    const int process = line.find("processus 1 ") == 0 ? 1 : 0;
    const int text = nextText[process]++;
    ASSERT_EQ(line, rowOf(process, text, 0));
    // The other rows must follow at once: a row of the other process between them would mean that
    // a text was not written in one piece.
    for (int row = 1; row < kRowsPerText; ++row) {
      ASSERT_TRUE(std::getline(rest, line));
      ASSERT_EQ(line, rowOf(process, text, row) + "\r") << "text " << text << " of process " << process << " is cut";
    }
    ++texts;
  }
  // 2 processes with 200 texts each give 400. Together with the order checked above, this shows
  // that none is lost or doubled.
  EXPECT_EQ(texts, 2 * kTextsPerProcess);
  EXPECT_EQ(nextText[0], kTextsPerProcess);
  EXPECT_EQ(nextText[1], kTextsPerProcess);
  // No hidden file or record may outlive the saves.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

// Programs that all make the first save at once, on file systems with and without hard links: the file
// starts with the banner, once, and then holds every text whole.
struct FirstSaveRace {
  const char* name;
  bool hardLinks;
  bool atomicRenames;
};

void PrintTo(const FirstSaveRace& c, std::ostream* out) { *out << c.name; }

class FirstSavesAtOnce : public ::testing::TestWithParam<FirstSaveRace> {};

constexpr int kRacers = 8;
constexpr int kRaces = 12;
constexpr int kSavesPerRacer = 2;

TEST_P(FirstSavesAtOnce, WriteTheBannerFirstAndOnce) {
  const FirstSaveRace& c = GetParam();
  const std::string banner = saveFileBanner("jactomat.example.org", 2026);
  for (int race = 0; race < kRaces; ++race) {
    TempFolder folder;
    int start[2];
    // Nothing is written to this pipe. Its read end reports the end of file once all copies of the
    // write end are closed, and that is the starting signal.
    ASSERT_EQ(::pipe(start), 0);
    std::vector<testing::RunningChild> racers;
    for (int racer = 0; racer < kRacers; ++racer) {
      // racer is captured by value, as each child needs its own number; the rest is read through
      // references to the parent's variables.
      racers.push_back(testing::startChild([&, racer] {
        ::close(start[1]);
        char ignored;
        (void)!::read(start[0], &ignored, 1);  // all start when the pipe closes
        // Some come while the first is making the file: a racer a little later each time.
        std::this_thread::sleep_for(std::chrono::microseconds((racer * 997 + race * 331) % 6000));
        // Made inside the child, so each racer has its own scripted calls.
        testing::ScriptedSystemCalls calls;
        if (!c.hardLinks) testing::withoutHardLinks(calls, c.atomicRenames);
        for (int text = 0; text < kSavesPerRacer; ++text) {
          const std::vector<std::string> rows = {rowOf(racer, text, 0), rowOf(racer, text, 1)};
          appendToSaveFile(folder.path(), rows, banner, SaveOptions{std::chrono::seconds(30), &calls});
        }
      }));
    }
    ::close(start[0]);
    ::close(start[1]);
    // The wait comes after the parent has closed its write end; before that, the racers would
    // still be blocked in read.
    for (const auto& racer : racers) {
      const auto outcome = testing::waitForChild(racer);
      ASSERT_TRUE(outcome.returned) << outcome.message;
    }

    const std::string content = testing::readBytes(folder / "jact.txt");
    ASSERT_EQ(content.compare(0, banner.size(), banner), 0) << "race " << race << ": not the banner first";
    ASSERT_EQ(content.find(banner, 1), std::string::npos) << "race " << race << ": the banner twice";
    // Keyed by the first row of each text, which names racer and text: 8 racers with 2 saves each
    // must give 16 different keys.
    std::map<std::string, int> rows;
    std::istringstream rest(content.substr(banner.size()));
    for (std::string first, second; std::getline(rest, first);) {
      ASSERT_TRUE(std::getline(rest, second)) << "race " << race << ": a text cut";
      // Both rows of a text share what stands before " ligne", for example "processus 3 texte 1".
      // A different second row means that another racer's text came in between.
      ASSERT_EQ(first.substr(0, first.find(" ligne")), second.substr(0, second.find(" ligne")))
          << "race " << race << ": texts mixed";
      ++rows[first];
    }
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(kRacers * kSavesPerRacer)) << "race " << race;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"}) << "race " << race;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FirstSavesAtOnce,
                         ::testing::Values(FirstSaveRace{"WithHardLinks", true, true},
                                           FirstSaveRace{"WithoutHardLinks", false, true},
                                           FirstSaveRace{"WithoutHardLinksNorAtomicRenames", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat
