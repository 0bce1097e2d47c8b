// Two programs saving to one file at the same time.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "banner.h"
#include "child_process.h"
#include "save_file.h"
#include "temp_folder.h"

namespace jactomat {
namespace {

using testing::TempFolder;

constexpr int kTextsPerProcess = 200;
constexpr int kRowsPerText = 3;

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
  const auto firstOutcome = testing::waitForChild(first);
  const auto secondOutcome = testing::waitForChild(second);
  ASSERT_TRUE(firstOutcome.returned) << firstOutcome.message;
  ASSERT_TRUE(secondOutcome.returned) << secondOutcome.message;

  const std::string content = testing::readBytes(folder / "jact.txt");
  ASSERT_EQ(content.compare(0, banner.size(), banner), 0) << "the file does not start with the banner";
  ASSERT_EQ(content.find(banner, 1), std::string::npos) << "the banner is written more than once";

  // The rest is whole texts, each process's in the order it saved them.
  std::istringstream rest(content.substr(banner.size()));
  std::map<int, int> nextText;
  std::string line;
  int texts = 0;
  while (std::getline(rest, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    const int process = line.find("processus 1 ") == 0 ? 1 : 0;
    const int text = nextText[process]++;
    ASSERT_EQ(line, rowOf(process, text, 0));
    for (int row = 1; row < kRowsPerText; ++row) {
      ASSERT_TRUE(std::getline(rest, line));
      ASSERT_EQ(line, rowOf(process, text, row) + "\r") << "text " << text << " of process " << process << " is cut";
    }
    ++texts;
  }
  EXPECT_EQ(texts, 2 * kTextsPerProcess);
  EXPECT_EQ(nextText[0], kTextsPerProcess);
  EXPECT_EQ(nextText[1], kTextsPerProcess);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"jact.txt"});
}

}  // namespace
}  // namespace jactomat
