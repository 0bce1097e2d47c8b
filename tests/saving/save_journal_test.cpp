// SPDX-License-Identifier: GPL-3.0-or-later
// The save journal's record: what it holds survives being written and read back, a record torn by a
// crash or damaged in any byte reads as no record, and what the next save does with a file for a record.
#include "saving/save_journal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace jactomat {
namespace {

constexpr std::uint64_t kPage = 4096;

// A text of `size` bytes that differs from page to page.
std::string textOf(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += "ligne " + std::to_string(i) + " d'un texte\r\n";
  text.resize(size);
  return text;
}

JournalEntry appendEntry(std::string_view data, std::uint64_t former) {
  JournalEntry entry = journalEntryFor(JournalEntry::Kind::Append, data, former);
  entry.knowsFile = true;
  entry.device = 0x801;
  entry.inode = 123456;
  return entry;
}

TEST(JournalRecord, ReadsBackAsItWasWritten) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{70000}}) {
    const JournalEntry entry = appendEntry(textOf(size), 1000);
    const auto back = decodeJournalEntry(encodeJournalEntry(entry));
    ASSERT_TRUE(back) << size;
    EXPECT_EQ(back->kind, entry.kind);
    EXPECT_EQ(back->saveId, entry.saveId);
    EXPECT_TRUE(back->knowsFile);
    EXPECT_EQ(back->device, entry.device);
    EXPECT_EQ(back->inode, entry.inode);
    EXPECT_EQ(back->formerLength, 1000u);
    EXPECT_EQ(back->finalLength, 1000u + size);
    EXPECT_EQ(back->pageHashes, entry.pageHashes);
  }
}

TEST(JournalRecord, HasOnePageHashPerPageOfTheFileTheTextFallsIn) {
  EXPECT_EQ(appendEntry("", 100).pageHashes.size(), 0u);
  EXPECT_EQ(appendEntry(textOf(10), 100).pageHashes.size(), 1u);
  EXPECT_EQ(appendEntry(textOf(4000), 100).pageHashes.size(), 2u) << "4096 is crossed";
  EXPECT_EQ(appendEntry(textOf(4096), 0).pageHashes.size(), 1u);
  EXPECT_EQ(appendEntry(textOf(2 << 20), 4095).pageHashes.size(), 513u);
  EXPECT_NE(appendEntry(textOf(10), 100).saveId, appendEntry(textOf(10), 100).saveId);
}

TEST(JournalRecord, TornAtAnyLengthOrChangedInAnyByteIsNoRecord) {
  const std::string bytes = encodeJournalEntry(appendEntry(textOf(9000), 5000));
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(decodeJournalEntry(bytes.substr(0, length))) << "torn at " << length;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    EXPECT_FALSE(decodeJournalEntry(damaged)) << "byte " << at;
  }
  EXPECT_FALSE(decodeJournalEntry(bytes + std::string(8, '\0'))) << "an older record's end after it";
  EXPECT_FALSE(decodeJournalEntry(std::string(4096, '\0')));
  EXPECT_FALSE(decodeJournalEntry("JACTJRNL"));
}

// The file as the next save finds it: its identity, length, and the bytes past the former length.
struct MendCase {
  const char* name;
  std::uint64_t former;
  std::size_t textSize;
  std::uint64_t size;         // the file's length when the next save comes
  std::string tornBytes;      // what the file holds from `former` to `size`; empty: the save's own
  bool otherFile = false;     // the name now leads to another file
  bool unreadable = false;    // the bytes cannot be read
  Mend expected;
};

void PrintTo(const MendCase& c, std::ostream* out) { *out << c.name; }

class MendDecisions : public ::testing::TestWithParam<MendCase> {};

TEST_P(MendDecisions, RemoveOnlyWhatTheUnfinishedSaveWrote) {
  const MendCase& c = GetParam();
  const std::string text = textOf(c.textSize);
  const JournalEntry entry = appendEntry(text, c.former);
  struct stat file {};
  file.st_dev = c.otherFile ? 0x802 : entry.device;
  file.st_ino = entry.inode;
  file.st_size = static_cast<off_t>(c.size);
  const std::string torn = c.tornBytes.empty() && c.size > c.former ? text.substr(0, c.size - c.former) : c.tornBytes;
  int reads = 0;
  const auto read = [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
    ++reads;
    EXPECT_GE(offset, c.former);
    EXPECT_LE(offset + length, c.size);
    if (c.unreadable) return std::nullopt;
    return torn.substr(offset - c.former, length);
  };
  EXPECT_EQ(decideMend(entry, file, read), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MendDecisions,
    ::testing::Values(
        MendCase{"WholeStays", 1000, 9000, 10000, "", false, false, Mend::Keep},
        MendCase{"NothingWrittenStays", 1000, 9000, 1000, "", false, false, Mend::Keep},
        MendCase{"TornOnAPageBoundaryIsCutBack", 1000, 9000, 8192, "", false, false, Mend::CutBack},
        MendCase{"TornAfterTheFirstPageIsCutBack", 1000, 9000, 4096, "", false, false, Mend::CutBack},
        MendCase{"TornOffAPageBoundaryStays", 1000, 9000, 5000, "", false, false, Mend::Keep},
        MendCase{"OtherBytesStay", 1000, 9000, 8192, std::string(7192, 'u'), false, false, Mend::Keep},
        MendCase{"OtherBytesInTheLastPageStay", 1000, 9000, 8192,
                 textOf(9000).substr(0, 3096) + std::string(4096, 'u'), false, false, Mend::Keep},
        MendCase{"AnotherFileStays", 1000, 9000, 8192, "", true, false, Mend::Keep},
        MendCase{"ShorterThanBeforeStays", 8192, 9000, 4096, "", false, false, Mend::Keep},
        MendCase{"LongerThanTheSaveMadeItStays", 1000, 9000, 12288, "", false, false, Mend::Keep},
        MendCase{"UnreadableStays", 1000, 9000, 8192, "", false, true, Mend::Keep}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MendDecisions, OfACreationRemoveTheFileItLeftIncomplete) {
  const std::string data = textOf(9000);
  JournalEntry entry = journalEntryFor(JournalEntry::Kind::Create, data, 0);
  const auto read = [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
    return data.substr(offset, length);
  };
  struct stat file {};
  file.st_size = 0;
  EXPECT_EQ(decideMend(entry, file, read), Mend::RemoveFile) << "cut off before it knew its file, which is empty";
  file.st_size = 4096;
  EXPECT_EQ(decideMend(entry, file, read), Mend::Keep) << "a file with bytes, of a creation that knew none";

  entry.knowsFile = true;
  entry.device = 7;
  entry.inode = 8;
  file.st_dev = 7;
  file.st_ino = 8;
  for (const off_t size : {0, 4096, 8192}) {
    file.st_size = size;
    EXPECT_EQ(decideMend(entry, file, read), Mend::RemoveFile) << size;
  }
  file.st_size = 9000;
  EXPECT_EQ(decideMend(entry, file, read), Mend::Keep) << "whole";
  file.st_size = 4096;
  file.st_ino = 9;
  EXPECT_EQ(decideMend(entry, file, read), Mend::Keep) << "another file";
}

}  // namespace
}  // namespace jactomat
