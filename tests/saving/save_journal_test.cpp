// SPDX-License-Identifier: GPL-3.0-or-later
// The save journal's record: what it holds survives being written and read back, its bytes never change
// from one version of the program to the next, a record torn or damaged in any byte reads as no record,
// and what the next save does with a file for a record.
#include "saving/save_journal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/saving/crashing_saves.h"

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
  const std::string before = textOf(former);
  const std::size_t last = lastBytesLength(former);
  return journalEntryFor(JournalEntry::Kind::Append, data, former, std::string_view(before).substr(former - last));
}

std::string hex(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    out += "0123456789abcdef"[c >> 4];
    out += "0123456789abcdef"[c & 15];
  }
  return out;
}

TEST(JournalRecord, ReadsBackAsItWasWritten) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{70000}}) {
    const JournalEntry entry = appendEntry(textOf(size), 1000);
    const auto back = decodeJournalEntry(encodeJournalEntry(entry));
    ASSERT_TRUE(back) << size;
    EXPECT_EQ(back->kind, entry.kind);
    EXPECT_EQ(back->formerLength, 1000u);
    EXPECT_EQ(back->finalLength, 1000u + size);
    EXPECT_EQ(back->lastBytesHash, entry.lastBytesHash);
    EXPECT_EQ(back->pageHashes, entry.pageHashes);
  }
}

// Records outlive the program that wrote them: these bytes, hash included, are what every version writes
// for this entry (rule 10).
TEST(JournalRecord, BytesAreFrozen) {
  const JournalEntry entry = journalEntryFor(JournalEntry::Kind::Append, "jact\r\n", 4094, "avant\r\n");
  // Field after field: "JACTJRNL", version 2, append, former length 4094, final length 4100, the hash of
  // "avant\r\n", two pages, their hashes, the checksum.
  EXPECT_EQ(hex(encodeJournalEntry(entry)),
            "4a4143544a524e4c" "02000000" "01000000" "fe0f000000000000" "0410000000000000" "8026b41e1e2e0d57"
            "02000000" "02c6bfe7" "254c77bf" "0b9ff3b07e1be330");
  const JournalEntry creation = journalEntryFor(JournalEntry::Kind::Create, "banni\xE8re\r\n", 0, "");
  EXPECT_EQ(hex(encodeJournalEntry(creation)),
            "4a4143544a524e4c" "02000000" "02000000" "0000000000000000" "0a00000000000000" "196c07f932ab308f"
            "01000000" "4eab546e" "0ccaf8207d6700cf");
}

TEST(JournalRecord, HasOnePageHashPerPageOfTheFileTheTextFallsIn) {
  EXPECT_EQ(appendEntry("", 100).pageHashes.size(), 0u);
  EXPECT_EQ(appendEntry(textOf(10), 100).pageHashes.size(), 1u);
  EXPECT_EQ(appendEntry(textOf(4000), 100).pageHashes.size(), 2u) << "4096 is crossed";
  EXPECT_EQ(appendEntry(textOf(4096), 0).pageHashes.size(), 1u);
  EXPECT_EQ(appendEntry(textOf(2 << 20), 4095).pageHashes.size(), 513u);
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

// A record of the version that named the file by device and inode, as that version wrote it: read as
// no record, it is never used.
TEST(JournalRecord, OfTheFirstVersionIsNoRecord) { EXPECT_FALSE(decodeJournalEntry(testing::kFirstVersionRecord)); }

// The file as the next save finds it: its length, and the bytes from the 4 KiB before the former length.
struct MendCase {
  const char* name;
  std::uint64_t former;
  std::size_t textSize;
  std::uint64_t size;              // the file's length when the next save comes
  std::string tornBytes;           // what the file holds from `former` to `size`; empty: the save's own
  bool otherLastBytes = false;     // the bytes before the former length are not those the save saw
  bool unreadable = false;         // the bytes cannot be read
  Mend expected;
};

void PrintTo(const MendCase& c, std::ostream* out) { *out << c.name; }

class MendDecisions : public ::testing::TestWithParam<MendCase> {};

TEST_P(MendDecisions, RemoveOnlyWhatTheUnfinishedSaveWrote) {
  const MendCase& c = GetParam();
  const std::string text = textOf(c.textSize);
  const JournalEntry entry = appendEntry(text, c.former);
  std::string before = textOf(c.former);
  if (c.otherLastBytes) before.back() = '!';
  const std::string torn = c.tornBytes.empty() && c.size > c.former ? text.substr(0, c.size - c.former) : c.tornBytes;
  const std::string file = before + torn;
  const auto read = [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
    EXPECT_LE(offset + length, c.size);
    EXPECT_GE(offset + kPage, c.former) << "read before the record's last 4 KiB";
    if (c.unreadable) return std::nullopt;
    return file.substr(offset, length);
  };
  EXPECT_EQ(decideMend(entry, c.size, read), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MendDecisions,
    ::testing::Values(
        MendCase{"WholeStays", 1000, 9000, 10000, "", false, false, Mend::Keep},
        MendCase{"NothingWrittenStays", 1000, 9000, 1000, "", false, false, Mend::Keep},
        MendCase{"TornOnAPageBoundaryIsCutBack", 1000, 9000, 8192, "", false, false, Mend::CutBack},
        MendCase{"TornAfterTheFirstPageIsCutBack", 1000, 9000, 4096, "", false, false, Mend::CutBack},
        MendCase{"TornFarIntoALongFileIsCutBack", 50000, 9000, 57344, "", false, false, Mend::CutBack},
        MendCase{"TornInAnEmptyFileIsCutBack", 0, 9000, 4096, "", false, false, Mend::CutBack},
        MendCase{"TornOffAPageBoundaryStays", 1000, 9000, 5000, "", false, false, Mend::Keep},
        MendCase{"OtherBytesStay", 1000, 9000, 8192, std::string(7192, 'u'), false, false, Mend::Keep},
        MendCase{"OtherBytesInTheLastPageStay", 1000, 9000, 8192,
                 textOf(9000).substr(0, 3096) + std::string(4096, 'u'), false, false, Mend::Keep},
        MendCase{"OtherBytesBeforeTheSaveStay", 1000, 9000, 8192, "", true, false, Mend::Keep},
        MendCase{"OtherBytesBeforeTheSaveInALongFileStay", 50000, 9000, 57344, "", true, false, Mend::Keep},
        MendCase{"ShorterThanBeforeStays", 8192, 9000, 4096, "", false, false, Mend::Keep},
        MendCase{"LongerThanTheSaveMadeItStays", 1000, 9000, 12288, "", false, false, Mend::Keep},
        MendCase{"UnreadableCannotBeTold", 1000, 9000, 8192, "", false, true, Mend::CannotTell},
        MendCase{"UnreadableOffAPageBoundaryStays", 1000, 9000, 5000, "", false, true, Mend::Keep}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MendDecisions, OfACreationRemoveTheFileItLeftIncomplete) {
  const std::string data = textOf(9000);
  const JournalEntry entry = journalEntryFor(JournalEntry::Kind::Create, data, 0, "");
  std::string file = data;
  const auto read = [&](std::uint64_t offset, std::size_t length) -> std::optional<std::string> {
    return file.substr(offset, length);
  };
  for (const std::uint64_t size : {0, 4096, 8192}) EXPECT_EQ(decideMend(entry, size, read), Mend::RemoveFile) << size;
  EXPECT_EQ(decideMend(entry, 9000, read), Mend::Keep) << "whole";
  EXPECT_EQ(decideMend(entry, 5000, read), Mend::Keep) << "off a page boundary";
  file[100] = '!';
  EXPECT_EQ(decideMend(entry, 4096, read), Mend::Keep) << "other bytes";
  EXPECT_EQ(decideMend(entry, 0, read), Mend::RemoveFile) << "an empty file holds nothing but what the save began";
}

TEST(RecordPlaces, AreBesideTheFileAndInTheStateFolderUnderItsPath) {
  const RecordPlaces places = recordPlacesFor("/dossier/Jact.txt", "/etat/jactomat");
  EXPECT_EQ(places.besideFile, "/dossier/.Jact.txt.journal");
  EXPECT_EQ(places.inStateFolder.parent_path(), "/etat/jactomat");
  const std::string name = places.inStateFolder.filename();
  EXPECT_EQ(name.size(), 16u + std::string(".journal").size()) << name;
  EXPECT_TRUE(name.ends_with(".journal"));
  EXPECT_NE(recordPlacesFor("/autre/Jact.txt", "/etat/jactomat").inStateFolder, places.inStateFolder);
  EXPECT_EQ(recordPlacesFor("/dossier/Jact.txt", "/etat/jactomat").inStateFolder, places.inStateFolder);
  EXPECT_TRUE(recordPlacesFor("/dossier/jact.txt", "").inStateFolder.empty());
}

}  // namespace
}  // namespace jactomat
