// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-file reader when the system gets in the way: interrupted, failing or surprising reads, and a
// file too large for the reader.
#include "core/whole_file.h"

#include <gtest/gtest.h>

#include "core/phrase_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"

namespace jactomat {
namespace {

using testing::failWith;
using testing::ScriptedSystemCalls;
using testing::TempFolder;
using testing::writeBytes;

// 42 bytes and two sections: small enough to compare whole, long enough to need nine reads of at
// most five bytes.
const std::string kContent = "[Section 1]\r\np1=un\r\n[Section 2]\r\np1=deux\r\n";

// One way for the system to behave and what must come of it. The script puts its hooks on the
// calls before anything is read.
struct ReadCase {
  const char* name;
  std::function<void(ScriptedSystemCalls&)> script;
  WholeFile::Failure failure;
  // The errno of the call that failed. It stays 0 when the reader itself turns the file down, as
  // for one that is too large.
  int error;
  std::string bytes;
  std::uint32_t sectionsSeenByTheProgram;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages instead of
// a dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class WholeFileRead : public ::testing::TestWithParam<ReadCase> {};

// The same scripted calls serve the direct read and then the phrase file, so a fault must give the
// program zero sections and not an error of its own. State kept in a hook lasts across both reads.
TEST_P(WholeFileRead, GivesTheBytesOrSaysWhyNot) {
  const ReadCase& c = GetParam();
  TempFolder folder;
  writeBytes(folder / "jactomat.ini", kContent);
  ScriptedSystemCalls calls;
  c.script(calls);

  const WholeFile file = readWholeFile(folder / "jactomat.ini", calls);
  EXPECT_EQ(file.failure, c.failure);
  EXPECT_EQ(file.error, c.error);
  EXPECT_EQ(file.bytes, c.bytes);
  PhraseFile phrases(folder.path(), calls);
  EXPECT_EQ(phrases.current()->sectionCount(), c.sectionsSeenByTheProgram);
}

INSTANTIATE_TEST_SUITE_P(
    System, WholeFileRead,
    ::testing::Values(
        ReadCase{"Untouched", [](ScriptedSystemCalls&) {}, WholeFile::Failure::none, 0, kContent, 2},
        ReadCase{"InterruptedAndShortReads",
                 [](ScriptedSystemCalls& calls) {
                   // The flag lives in the closure, hence mutable: the first read is interrupted,
                   // and later ones succeed but give five bytes at most. A reader that took EINTR
                   // as an error, or a short read as the end, would lose bytes.
                   calls.onRead = [interrupted = false](int fd, void* buffer, std::size_t size) mutable -> ssize_t {
                     if (!interrupted) {
                       interrupted = true;
                       return failWith(EINTR);
                     }
                     return realSystemCalls().read(fd, buffer, std::min<std::size_t>(size, 5));
                   };
                 },
                 WholeFile::Failure::none, 0, kContent, 2},
        ReadCase{"GrownSinceItsStatus",
                 [](ScriptedSystemCalls& calls) {
                   calls.onFstat = [](int fd, struct stat* status) {
                     const int result = realSystemCalls().fstat(fd, status);
                     // The status claims 3 bytes for a file of 42, so the reader must go on until
                     // the end of the file and use the size as a hint at best.
                     status->st_size = 3;
                     return result;
                   };
                 },
                 WholeFile::Failure::none, 0, kContent, 2},
        ReadCase{"ReadFails",
                 [](ScriptedSystemCalls& calls) {
                   // The open has succeeded here, which tells cannotRead from cannotOpen. No bytes
                   // may be handed out with the failure.
                   calls.onRead = [](int, void*, std::size_t) -> ssize_t { return failWith(EIO); };
                 },
                 WholeFile::Failure::cannotRead, EIO, "", 0},
        ReadCase{"TooLargeForTheReader",
                 [](ScriptedSystemCalls& calls) {
                   calls.onFstat = [](int fd, struct stat* status) {
                     const int result = realSystemCalls().fstat(fd, status);
                     // 5 GiB, more than a 32-bit offset can count. The shift is done in off_t
                     // because it would overflow an int.
                     status->st_size = off_t{5} << 30;
                     return result;
                   };
                   // The refusal has to come from the status alone; any attempt to read fails the
                   // test.
                   calls.onRead = [](int, void*, std::size_t) -> ssize_t {
                     ADD_FAILURE() << "a file too large is never read";
                     return failWith(EIO);
                   };
                 },
                 WholeFile::Failure::tooLarge, 0, "", 0},
        ReadCase{"CannotOpen",
                 [](ScriptedSystemCalls& calls) {
                   calls.onOpen = [](const char*, int, mode_t) { return failWith(EACCES); };
                 },
                 WholeFile::Failure::cannotOpen, EACCES, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jactomat
