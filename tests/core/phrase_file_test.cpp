#include "phrase_file.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "file_lookup.h"
#include "names.h"
#include "temp_folder.h"

namespace jactomat {
namespace {

using testing::TempFolder;
using testing::writeBytes;

class PhraseFileTest : public ::testing::TestWithParam<PhraseFile::Caching> {
 protected:
  TempFolder folder;
  PhraseFile file{folder.path(), GetParam()};
};

TEST_P(PhraseFileTest, MissingFileHasNoSectionsAndGivesTheDefault) {
  EXPECT_FALSE(file.sectionExists("Section 1"));
  EXPECT_FALSE(file.keyExists("Section 1", "p1"));
  EXPECT_EQ(file.readValue("Section 1", "p1", "erreur"), "erreur");
  EXPECT_EQ(file.sectionCount(), 0u);
}

TEST_P(PhraseFileTest, TheThreeLookups) {
  writeBytes(folder / "jactomat.ini", "[Section 1]\r\np1=Mon premier exemple\r\np2=Mon second exemple\r\n"
                               "[Section 2]\r\np1=est vraiment super\r\np2=est compl\xE8tement nul\r\n"
                               "[Section 3]\r\nP1=\r\n");
  EXPECT_TRUE(file.sectionExists("Section 2"));
  EXPECT_TRUE(file.keyExists("Section 3", "p1"));
  EXPECT_EQ(file.readValue("Section 2", "p2", "erreur"), "est compl\xE8tement nul");
  EXPECT_EQ(file.readValue("Section 3", "p1", "erreur"), "");
  EXPECT_EQ(file.readValue("Section 3", "p2", "erreur"), "erreur");
  EXPECT_EQ(file.fragmentCount("Section 1"), 2u);
  EXPECT_EQ(file.fragmentCount("Section 3"), 1u);
  EXPECT_EQ(file.sectionCount(), 3u);
}

TEST_P(PhraseFileTest, FindsTheFileUnderAnotherLetterCase) {
  writeBytes(folder / "Jactomat.INI", "[Section 1]\np1=trouve\n");
  EXPECT_EQ(file.readValue("Section 1", "p1", "erreur"), "trouve");
  writeBytes(folder / "jactomat.ini", "[Section 1]\np1=exact\n");
  EXPECT_EQ(file.readValue("Section 1", "p1", "erreur"), "exact");
}

TEST_P(PhraseFileTest, NonRegularFilesReadAsEmpty) {
  std::filesystem::create_directory(folder.path() / "jactomat.ini");
  EXPECT_EQ(file.sectionCount(), 0u);
  std::filesystem::remove(folder.path() / "jactomat.ini");
  ASSERT_EQ(::mkfifo((folder.path() / "jactomat.ini").c_str(), 0600), 0);
  EXPECT_EQ(file.sectionCount(), 0u);  // and does not wait for a writer
}

TEST_P(PhraseFileTest, SeesEveryKindOfEditAtTheNextLookup) {
  const auto path = folder / "jactomat.ini";
  writeBytes(path, "[S]\np1=aaa\n");
  EXPECT_EQ(file.readValue("S", "p1", "erreur"), "aaa");

  writeBytes(folder / "jactomat.ini", "[S]\np1=bbbb\n");  // in place, other size
  EXPECT_EQ(file.readValue("S", "p1", "erreur"), "bbbb");

  writeBytes(folder / "jactomat.ini", "[S]\np1=cccc\n");  // in place, same size, saved a second later
  const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 1, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  EXPECT_EQ(file.readValue("S", "p1", "erreur"), "cccc");

  writeBytes(folder / "jactomat.new", "[S]\np1=dddd\n");  // replaced, as editors save
  std::filesystem::rename(folder.path() / "jactomat.new", path);
  EXPECT_EQ(file.readValue("S", "p1", "erreur"), "dddd");

  std::filesystem::remove(path);
  EXPECT_EQ(file.readValue("S", "p1", "erreur"), "erreur");
}

TEST_P(PhraseFileTest, KeepsTheParsedFileWhileItIsUnchanged) {
  writeBytes(folder / "jactomat.ini", "[S]\np1=a\n");
  const auto first = file.document();
  const auto second = file.document();
  EXPECT_EQ(first == second, GetParam() == PhraseFile::Caching::keepParsed);
}

INSTANTIATE_TEST_SUITE_P(BothModes, PhraseFileTest,
                         ::testing::Values(PhraseFile::Caching::keepParsed, PhraseFile::Caching::readEveryLookup),
                         [](const auto& info) {
                           return info.param == PhraseFile::Caching::keepParsed ? "Cached" : "Uncached";
                         });

// Runs `check` in a child process without root's rights (as nobody when run as root); returns its
// exit status.
template <typename Check>
int runUnprivileged(Check check) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0) {
        ::_exit(99);
      }
    }
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PhraseFile, UnreadableFileIsReadOnceItBecomesReadable) {
  TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  const auto path = folder / "jactomat.ini";
  writeBytes(path, "[S]\np1=a\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const int status = runUnprivileged([&] {
    PhraseFile file(folder.path());
    if (file.sectionExists("S")) return 1;
    if (::chmod(path.c_str(), 0400) != 0) return 2;
    return file.sectionExists("S") ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
}

// The cached reader answers every lookup as reading the file afresh does.
TEST(PhraseFile, CachedAndUncachedReadersAgree) {
  TempFolder folder;
  std::mt19937 random(7);
  const char* pieces[] = {"[Section 1]", "[section 2]", "[Section 3]", "p1=a", "P2=b", "p3=", "p4=\"q\"",
                          "titre=x", "; p1=c", "p2", "", "  p1 = d  ", "[Section 2]", "=e"};
  for (int round = 0; round < 200; ++round) {
    std::string content;
    for (int line = 0; line < 12; ++line) content += std::string(pieces[random() % std::size(pieces)]) + "\r\n";
    writeBytes(folder / "jactomat.ini", content);
    PhraseFile cached(folder.path(), PhraseFile::Caching::keepParsed);
    PhraseFile uncached(folder.path(), PhraseFile::Caching::readEveryLookup);
    ASSERT_EQ(cached.sectionCount(), uncached.sectionCount()) << content;
    for (int s = 1; s <= 3; ++s) {
      const std::string section = sectionName(s);
      ASSERT_EQ(cached.fragmentCount(section), uncached.fragmentCount(section)) << content;
      for (int k = 1; k <= 5; ++k) {
        ASSERT_EQ(cached.readValue(section, fragmentKey(k), "erreur"),
                  uncached.readValue(section, fragmentKey(k), "erreur"))
            << content;
      }
    }
  }
}

TEST(FileLookup, PrefersTheExactNameThenTheFirstInByteOrder) {
  TempFolder folder;
  EXPECT_EQ(findIgnoringCase(folder.path(), "jact.txt"), folder.path() / "jact.txt");
  writeBytes(folder / "Jact.txt", "");
  writeBytes(folder / "JACT.TXT", "");
  EXPECT_EQ(findIgnoringCase(folder.path(), "jact.txt"), folder.path() / "JACT.TXT");
  writeBytes(folder / "jact.txt", "");
  EXPECT_EQ(findIgnoringCase(folder.path(), "jact.txt"), folder.path() / "jact.txt");
}

}  // namespace
}  // namespace jactomat
