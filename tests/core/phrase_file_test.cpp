// SPDX-License-Identifier: GPL-3.0-or-later
// The program's reader of the phrase file, and the reference that re-reads the file at every lookup:
// both give the same answers, and the program's reads the file only when it changed.
#include "core/phrase_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <random>
#include <stdexcept>

#include "tests/support/child_process.h"
#include "core/file_lookup.h"
#include "core/names.h"
#include "tests/support/rereading_phrase_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"
#include "core/text_generator.h"

namespace jactomat {
namespace {

using testing::RereadingPhraseFile;
using testing::ScriptedSystemCalls;
using testing::TempFolder;
using testing::writeBytes;

// The generator's lookups as each reader answers them: the program's, which keeps the file it read, and
// the reference, which reads the file again at each one.
class Cached {
 public:
  explicit Cached(const std::filesystem::path& folder) : file_(folder) {}
  // Every method asks for the current file again and keeps no document between calls, so an edit
  // made between two lookups can be seen by the second.
  std::uint32_t sectionCount() { return file_.current()->sectionCount(); }
  std::uint32_t fragmentCount(int section) { return file_.current()->fragmentCount(section); }
  std::string fragment(int section, std::uint32_t number) {
    // Held in a local so that the count and the text come from one and the same reading of the
    // file.
    const auto file = file_.current();
    // The document answers "" for a missing fragment, which looks the same as an empty value.
    // Checking the count first lets this reader say "erreur" as the reference does.
    return number <= file->fragmentCount(section) ? std::string(file->fragment(section, number)) : "erreur";
  }

 private:
  PhraseFile file_;
};

// Has the same methods as the other adapter, so the typed tests fit both. It turns numbers into
// the names that are looked up: section 2, fragment 3 becomes "Section 2" and "p3".
class Rereading {
 public:
  explicit Rereading(const std::filesystem::path& folder) : file_(folder) {}
  std::uint32_t sectionCount() { return file_.sectionCount(); }
  std::uint32_t fragmentCount(int section) { return file_.fragmentCount(sectionName(section)); }
  std::string fragment(int section, std::uint32_t number) {
    return file_.readValue(sectionName(section), fragmentKey(number), "erreur");
  }

 private:
  RereadingPhraseFile file_;
};

template <typename Reader>
class EveryReader : public ::testing::Test {
 protected:
  TempFolder folder;
  // Must stay below the folder: members are initialised in order of declaration, and the reader
  // needs the folder's path.
  Reader file{folder.path()};
};

using Readers = ::testing::Types<Cached, Rereading>;
class ReaderNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    // Gives the test names a readable ending in place of the type's index.
    return std::is_same_v<T, Cached> ? "Cached" : "Rereading";
  }
};
TYPED_TEST_SUITE(EveryReader, Readers, ReaderNames);

TYPED_TEST(EveryReader, MissingFileHasNoSectionsAndGivesTheDefault) {
  // The fixture is a template, so its members are found only through "this"; the local name keeps
  // the lines below short.
  auto& file = this->file;
  EXPECT_EQ(file.sectionCount(), 0u);
  EXPECT_EQ(file.fragmentCount(1), 0u);
  EXPECT_EQ(file.fragment(1, 1), "erreur");
}

TYPED_TEST(EveryReader, TheGeneratorsLookups) {
  auto& file = this->file;
  writeBytes(this->folder / "jactomat.ini", "[Section 1]\r\np1=Mon premier exemple\r\np2=Mon second exemple\r\n"
                                            "[Section 2]\r\np1=est vraiment super\r\np2=est compl\xE8tement nul\r\n"
                                            "[Section 3]\r\nP1=\r\n");
  EXPECT_EQ(file.sectionCount(), 3u);
  EXPECT_EQ(file.fragmentCount(1), 2u);
  // "P1=" has no text but is still a fragment: it counts, it reads as "", and only the number
  // after it gives "erreur".
  EXPECT_EQ(file.fragmentCount(3), 1u);
  EXPECT_EQ(file.fragment(2, 2), "est compl\xE8tement nul");
  EXPECT_EQ(file.fragment(3, 1), "");
  EXPECT_EQ(file.fragment(3, 2), "erreur");
}

TYPED_TEST(EveryReader, FindsTheFileUnderAnotherLetterCase) {
  auto& file = this->file;
  writeBytes(this->folder / "Jactomat.INI", "[Section 1]\np1=trouve\n");
  EXPECT_EQ(file.fragment(1, 1), "trouve");
  // Both spellings now exist, and the reader has already settled on the other one. It must notice
  // the exact name at the next lookup and prefer it.
  writeBytes(this->folder / "jactomat.ini", "[Section 1]\np1=exact\n");
  EXPECT_EQ(file.fragment(1, 1), "exact");
}

TYPED_TEST(EveryReader, NonRegularFilesReadAsEmpty) {
  auto& file = this->file;
  std::filesystem::create_directory(this->folder / "jactomat.ini");
  EXPECT_EQ(file.sectionCount(), 0u);
  // The name has to be free first, since mkfifo fails on one that exists.
  std::filesystem::remove(this->folder / "jactomat.ini");
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a reader
  // that opened it that way would hang the test here.
  ASSERT_EQ(::mkfifo((this->folder / "jactomat.ini").c_str(), 0600), 0);
  EXPECT_EQ(file.sectionCount(), 0u);  // and does not wait for a writer
}

// One reader lives through all the edits, so each expectation also shows that the text kept from
// the step before was given up.
TYPED_TEST(EveryReader, SeesEveryKindOfEditAtTheNextLookup) {
  auto& file = this->file;
  const auto path = this->folder / "jactomat.ini";
  writeBytes(path, "[Section 1]\np1=aaa\n");
  EXPECT_EQ(file.fragment(1, 1), "aaa");

  writeBytes(path, "[Section 1]\np1=bbbb\n");  // in place, other size
  EXPECT_EQ(file.fragment(1, 1), "bbbb");

  writeBytes(path, "[Section 1]\np1=cccc\n");  // in place, same size, saved a second later
  // The first entry leaves the access time alone, and the second puts the modification time one
  // second ahead. The size is unchanged from "bbbb" to "cccc", and two quick writes could carry
  // the same time, so without this the edit might leave no trace to see.
  const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_EQ(file.fragment(1, 1), "cccc");

  writeBytes(this->folder / "jactomat.new", "[Section 1]\np1=dddd\n");  // replaced, as editors save
  // The rename puts a different file under the same name, again with a text of the same size.
  std::filesystem::rename(this->folder / "jactomat.new", path);
  EXPECT_EQ(file.fragment(1, 1), "dddd");

  std::filesystem::remove(path);
  EXPECT_EQ(file.fragment(1, 1), "erreur");
}

TEST(PhraseFile, KeepsTheFileReadWhileItIsUnchanged) {
  TempFolder folder;
  PhraseFile file(folder.path());
  writeBytes(folder / "jactomat.ini", "[S]\np1=a\n");
  const auto first = file.current();
  // Compares what current() returns, not the contents: equality means the very same document was
  // handed out again.
  EXPECT_EQ(file.current(), first);
  // The new text is one byte longer, so the change shows in the size even if both writes carry the
  // same time.
  writeBytes(folder / "jactomat.ini", "[S]\np1=bb\n");
  EXPECT_NE(file.current(), first);
}

TEST(PhraseFile, UnreadableFileIsReadOnceItBecomesReadable) {
  TempFolder folder;
  const auto path = folder / "jactomat.ini";
  writeBytes(path, "[Section 1]\np1=a\n");
  // The child below must change the file's mode, which only the owner or root may do. Under root
  // the file is therefore handed to user 65534 first; otherwise the user running the test already
  // owns it.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // Run as another user because root reads a file whatever its mode. The checks throw instead of
  // using assertions, and the outcome carries the message back to the test.
  const auto outcome = testing::runAsAnotherUser(folder.path(), [&] {
    PhraseFile file(folder.path());
    if (file.current()->sectionCount() != 0) throw std::runtime_error("read while unreadable");
    if (::chmod(path.c_str(), 0400) != 0) throw testing::ChildSkip{"cannot make the file readable"};
    // The same reader must try again: chmod alters neither the size nor the modification time, so
    // comparing just those two would leave the empty result in place.
    if (file.current()->sectionCount() != 1) throw std::runtime_error("not read once readable");
  });
  // Looked at before the result, so that a system on which the mode cannot be changed skips the
  // test instead of failing it.
  if (outcome.skipped) GTEST_SKIP() << outcome.message;
  EXPECT_TRUE(outcome.returned) << outcome.message;
}

// Looking the file up and reading it take as few calls as they can: a missing file costs one status of
// its name and a listing of its folder, an unchanged file one status.
TEST(PhraseFile, LooksAtTheFileOnceALookup) {
  TempFolder folder;
  ScriptedSystemCalls calls;
  int statuses = 0;
  int opens = 0;
  // Both hooks count the call and pass it on to the real one, so the reader behaves as usual while
  // being counted.
  calls.onStat = [&](const char* path, struct stat* status) {
    ++statuses;
    return realSystemCalls().stat(path, status);
  };
  calls.onOpen = [&](const char* path, int flags, mode_t mode) {
    ++opens;
    return realSystemCalls().open(path, flags, mode);
  };
  PhraseFile file(folder.path(), calls);
  EXPECT_EQ(file.current()->sectionCount(), 0u);
  EXPECT_EQ(statuses, 1);
  EXPECT_EQ(opens, 0);

  writeBytes(folder / "jactomat.ini", "[Section 1]\np1=a\n");
  // Set back before each lookup, so the numbers below are for that lookup alone.
  statuses = opens = 0;
  EXPECT_EQ(file.current()->sectionCount(), 1u);
  EXPECT_EQ(statuses, 1);
  EXPECT_EQ(opens, 1);
  statuses = opens = 0;
  EXPECT_EQ(file.current()->sectionCount(), 1u);
  EXPECT_EQ(statuses, 1);
  // The status alone shows that nothing changed, so the file is not opened again.
  EXPECT_EQ(opens, 0);
}

// The program's reader answers every lookup, and draws every text, as reading the file afresh at every
// lookup does.
TEST(PhraseFile, AgreesWithTheRereadingReference) {
  TempFolder folder;
  // A fixed seed makes the same 200 files on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Mixes valid lines with awkward ones: a repeated section in two spellings, an empty value, a
  // comment, a key without an equals sign, a line without a name, and accented bytes in two
  // encodings.
  const char* pieces[] = {"[Section 1]", "[section 2]", "[Section 3]", "p1=a", "P2=b", "p3=", "p4=\"q\"",
                          "titre=x", "; p1=c", "p2", "", "  p1 = d  ", "[Section 2]", "=e", "p2=\xE9t\xE9",
                          "p3=\xC3\xA9t\xC3\xA9"};
  for (int round = 0; round < 200; ++round) {
    std::string content;
    for (int line = 0; line < 12; ++line) content += std::string(pieces[random() % std::size(pieces)]) + "\r\n";
    writeBytes(folder / "jactomat.ini", content);
    Cached cached(folder.path());
    Rereading reference(folder.path());
    // Fatal, so the run stops at the first file on which the two differ, and that file is printed.
    ASSERT_EQ(cached.sectionCount(), reference.sectionCount()) << content;
    for (int s = 1; s <= 3; ++s) {
      ASSERT_EQ(cached.fragmentCount(s), reference.fragmentCount(s)) << content;
      // Goes one past the last fragment, so the answer for a missing one is compared too.
      for (std::uint32_t k = 1; k <= cached.fragmentCount(s) + 1; ++k) {
        ASSERT_EQ(cached.fragment(s, k), reference.fragment(s, k)) << content;
      }
    }
    const auto clock = static_cast<std::uint32_t>(round * 7919);
    PhraseFile file(folder.path());
    // The clock is frozen at the value also given to the reference, so both draw from the same
    // starting point and their texts can be compared exactly.
    TextGenerator generator(file, [clock] { return clock; });
    ASSERT_EQ(generator.generateText(4), RereadingPhraseFile(folder.path()).text(4, clock)) << content;
  }
}

TEST(FileLookup, PrefersTheExactNameThenTheFirstInByteOrder) {
  TempFolder folder;
  // With no spelling present, the exact path comes back, not an empty one, so getting a path does
  // not mean that the file exists.
  EXPECT_EQ(findIgnoringCase(folder.path(), "jact.txt"), folder.path() / "jact.txt");
  EXPECT_FALSE(findFile(folder / "jact.txt", realSystemCalls()).found);
  writeBytes(folder / "Jact.txt", "");
  writeBytes(folder / "JACT.TXT", "");
  // Capitals come before small letters in byte order: the names first differ at the second letter,
  // where "A" is 0x41 and "a" is 0x61.
  EXPECT_EQ(findIgnoringCase(folder.path(), "jact.txt"), folder.path() / "JACT.TXT");
  EXPECT_EQ(findFile(folder / "jact.txt", realSystemCalls()).otherSpelling, folder.path() / "JACT.TXT");
  writeBytes(folder / "jact.txt", "");
  EXPECT_EQ(findIgnoringCase(folder.path(), "jact.txt"), folder.path() / "jact.txt");
  const FoundFile exact = findFile(folder / "jact.txt", realSystemCalls());
  EXPECT_TRUE(exact.found);
  // Another spelling is given only when the exact name is missing, although two others are in the
  // folder here.
  EXPECT_FALSE(exact.otherSpelling);
}

// The phrase file spelled "Jactomat.ini": every change of the file or of its name is seen at the next
// lookup.
TEST(FileLookup, SeesEveryChangeOfAnotherSpelling) {
  TempFolder folder;
  PhraseFile file(folder.path());
  const auto lookup = [&] {
    const auto doc = file.current();
    // Returns a copy, so the text outlives the document held by this call.
    return doc->fragmentCount(1) == 0 ? std::string("erreur") : std::string(doc->fragment(1, 1));
  };

  writeBytes(folder / "Jactomat.ini", "[Section 1]\np1=autre casse\n");
  EXPECT_EQ(lookup(), "autre casse");

  struct Change {
    const char* what;
    std::function<void()> make;
    const char* seen;
  };
  // The steps build on one another and must keep their order. Removing the exact file, for
  // instance, brings back the text of "JACTOMAT.INI", which exists only because of the rename two
  // steps before.
  const Change edits[] = {
      {"an edit of the file found", [&] { writeBytes(folder / "Jactomat.ini", "[Section 1]\np1=modifi\xE9\n"); },
       "modifi\xE9"},
      {"a rename to another case",
       [&] { std::filesystem::rename(folder / "Jactomat.ini", folder / "JACTOMAT.INI"); }, "modifi\xE9"},
      {"a new file in the exact case", [&] { writeBytes(folder / "jactomat.ini", "[Section 1]\np1=exact\n"); },
       "exact"},
      {"the exact one removed", [&] { std::filesystem::remove(folder / "jactomat.ini"); }, "modifi\xE9"},
      {"the other one removed", [&] { std::filesystem::remove(folder / "JACTOMAT.INI"); }, "erreur"},
      {"another spelling made", [&] { writeBytes(folder / "jactomat.INI", "[Section 1]\np1=nouveau\n"); },
       "nouveau"},
  };
  for (const Change& change : edits) {
    change.make();
    EXPECT_EQ(lookup(), change.seen) << change.what;
  }
}

TEST(FileLookup, ADanglingLinkOfTheExactNameHidesOtherSpellings) {
  TempFolder folder;
  writeBytes(folder / "Jactomat.ini", "[S]\np1=a\n");
  std::filesystem::create_symlink("nulle-part", folder / "jactomat.ini");
  // The link's target does not exist, so nothing is found, yet the link itself takes the name and
  // the search does not fall back to "Jactomat.ini".
  EXPECT_FALSE(findFile(folder / "jactomat.ini", realSystemCalls()).found);
  EXPECT_EQ(findIgnoringCase(folder.path(), "jactomat.ini"), folder.path() / "jactomat.ini");
}

}  // namespace
}  // namespace jactomat
