// SPDX-License-Identifier: GPL-3.0-or-later
// A save cut off by a crash, then the disk attached again under another device number (a loop image, a
// USB disk unplugged and plugged back) before the next save: the record names the file by what it holds,
// so the next save still mends the torn text, and a first save cut off is made anew with its banner,
// once. On ext4 (where a first save is made in place as on a file system without hard links, by script)
// and on exFAT through FUSE. Needs root's rights and loop devices, and for exFAT the packages exfat-fuse
// and exfatprogs (scripts/check-saves-on-exfat); skips where they are missing.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/saving/crashing_saves.h"
#include "tests/support/remountable_disk.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::FileSystem;
using testing::RemountableDisk;
using testing::ScriptedSystemCalls;

struct RemountCase {
  const char* name;
  RemountableDisk::Kind disk;
  FileSystem fs;  // as the save sees it on ext4; exFAT is what it is
  bool firstSave;
  std::function<void(ScriptedSystemCalls&)> crashAt;
};

void PrintTo(const RemountCase& c, std::ostream* out) { *out << c.name; }

class SavesCutOffThenRemounted : public ::testing::TestWithParam<RemountCase> {};

dev_t deviceOf(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

TEST_P(SavesCutOffThenRemounted, AreMendedByTheNextSave) {
  const RemountCase& c = GetParam();
  RemountableDisk disk(c.disk);
  if (!disk.available()) GTEST_SKIP() << disk.whyNot();
  const std::filesystem::path folder = disk.folder();
  if (!c.firstSave) testing::writeBytes(folder / "jact.txt", testing::kBefore);

  testing::saveAndCrash(folder, testing::killedRows(), c.fs, c.crashAt);
  const dev_t before = deviceOf(folder);
  ASSERT_TRUE(disk.remount()) << disk.whyNot();
  ASSERT_NE(deviceOf(folder), before) << "the disk came back under the same device number";

  testing::saveOn(folder, testing::kNextRows, c.fs);
  const std::string content = testing::readBytes(folder / "jact.txt");
  const std::string expected = (c.firstSave ? testing::kTestBanner : testing::kBefore) + testing::kNextText;
  EXPECT_TRUE(content == expected) << "jact.txt holds " << content.size() << " bytes, not the " << expected.size()
                                   << " of " << (c.firstSave ? "the banner" : "the former bytes") << " and the text";
  EXPECT_EQ(testing::entriesOf(folder), std::vector<std::string>{"jact.txt"});
}

void inTheTextsSecondPage(ScriptedSystemCalls& calls) {
  calls.onWrite = testing::dieAfterWriting("jact.txt", 8192 - testing::kBefore.size());
}
void inTheBanner(ScriptedSystemCalls& calls) { calls.onWrite = testing::dieAfterWriting("jact.txt", 0); }
void afterThePagesFirstPage(ScriptedSystemCalls& calls) { calls.onWrite = testing::dieAfterWriting("jact.txt", 4096); }

using Kind = RemountableDisk::Kind;

INSTANTIATE_TEST_SUITE_P(
    Table, SavesCutOffThenRemounted,
    ::testing::Values(
        RemountCase{"Ext4TornText", Kind::Ext4, FileSystem::Usual, false, inTheTextsSecondPage},
        RemountCase{"Ext4FirstSaveCutOffInItsBanner", Kind::Ext4, FileSystem::NoLinksNorRenames, true, inTheBanner},
        RemountCase{"Ext4FirstSaveCutOffAfterAPage", Kind::Ext4, FileSystem::NoLinksNorRenames, true,
                    afterThePagesFirstPage},
        RemountCase{"ExfatTornText", Kind::ExfatThroughFuse, FileSystem::Usual, false, inTheTextsSecondPage},
        RemountCase{"ExfatFirstSaveCutOffInItsBanner", Kind::ExfatThroughFuse, FileSystem::Usual, true, inTheBanner},
        RemountCase{"ExfatFirstSaveCutOffAfterAPage", Kind::ExfatThroughFuse, FileSystem::Usual, true,
                    afterThePagesFirstPage}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat
