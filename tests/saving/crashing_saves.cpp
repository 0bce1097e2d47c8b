// SPDX-License-Identifier: GPL-3.0-or-later
#include "crashing_saves.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "saving/banner.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace jactomat::testing {

// Makes saves that die partway, and the ordinary saves that tests run before or after them. A
// cut-off save runs in a child process, where scripted system calls first imitate the chosen file
// system and then kill the process at the chosen moment; the parent checks that it really died.
// The constants are built when the program starts, so another source file's static initialisers
// must not read them.
const std::string kTestBanner = saveFileBanner("jactomat.example.org", 2026);
const std::string kBefore = "avant\r\n";
const std::string kRecordName = ".jact.txt.journal";
const std::string kRecordBeingMade = ".jact.txt.journal.new";
const std::vector<std::string> kNextRows = {"suivant"};
const std::string kNextText = "suivant\r\n";

namespace {

// Reads two digits per byte, so "0d" gives 13; a last odd digit is ignored, and std::stoi throws
// on a pair that does not start with a hexadecimal digit.
std::string fromHex(std::string_view digits) {
  std::string out;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
  }
  return out;
}

}  // namespace

// These bytes are fixed: after a change to kBefore or killedRows(), the record would describe
// another save than the one the tests make.
const std::string kFirstVersionRecord = fromHex(
    "4a4143544a524e4c0100000001000000887766554433221101000000030000000108000000000000921000000000000007000000000000"
    "006f2e000000000000ec992721d03c9b4f2bd29b6c3ab2ef1f7ac208a3");

// Numbering from 100 to 219 keeps each row at 97 bytes, 99 with CR LF. The 120 rows make 11880
// bytes, enough to pass the cut at 8192.
std::vector<std::string> killedRows() {
  std::vector<std::string> rows;
  for (int i = 0; i < 120; ++i) {
    rows.push_back("texte coupe, ligne " + std::to_string(100 + i) + " " + std::string(74, 'k'));
  }
  return rows;
}

std::string killedText() {
  std::string text;
  for (const auto& row : killedRows()) text += row + "\r\n";
  return text;
}

// SIGKILL cannot be caught, so no destructor or handler tidies up after the save. The _exit keeps
// the [[noreturn]] promise should raise come back.
void crash() {
  ::raise(SIGKILL);
  ::_exit(99);
}

// The flag is true only for NoLinks, which keeps the renames that do not replace.
void limitTo(ScriptedSystemCalls& calls, FileSystem fs) {
  if (fs != FileSystem::Usual) withoutHardLinks(calls, fs == FileSystem::NoLinks);
}

std::function<ssize_t(int, const void*, std::size_t)> dieAfterWriting(std::string name, std::size_t bytes) {
  // The lambda is mutable because `written` lives in it and adds up over successive writes; a copy
  // of the hook counts on its own.
  return [name, bytes, written = std::size_t{0}](int fd, const void* buffer, std::size_t size) mutable -> ssize_t {
    if (fileNameOf(fd) != name) return realSystemCalls().write(fd, buffer, size);
    if (written + size <= bytes) {
      written += size;
      return realSystemCalls().write(fd, buffer, size);
    }
    // Lets through the part that still fits: with a limit of 8185, a first write of 11880 bytes
    // leaves 8185 in the file. A write that ends exactly on the limit does not kill; the next
    // non-empty one does.
    if (bytes > written) realSystemCalls().write(fd, buffer, bytes - written);
    crash();
  };
}

void saveAndCrash(const std::filesystem::path& folder, const std::vector<std::string>& rows, FileSystem fs,
                  const std::function<void(ScriptedSystemCalls&)>& script, const std::filesystem::path& stateFolder) {
  const ChildOutcome outcome = runInChild([&] {
    ScriptedSystemCalls calls;
    limitTo(calls, fs);
    // Runs after limitTo, so the script has the last word on a hook that both set.
    script(calls);
    appendToSaveFile(folder, rows, kTestBanner, SaveOptions{std::chrono::seconds(5), &calls, stateFolder});
  });
  ASSERT_FALSE(outcome.returned) << "the save was not cut off";
  // A save that fails with an error does not return either; the message tells such a failure from
  // a real kill.
  ASSERT_NE(outcome.message.find("without a report"), std::string::npos) << outcome.message;
}

void saveOn(const std::filesystem::path& folder, const std::vector<std::string>& rows, FileSystem fs,
            const std::filesystem::path& stateFolder) {
  ScriptedSystemCalls calls;
  limitTo(calls, fs);
  appendToSaveFile(folder, rows, kTestBanner, SaveOptions{std::chrono::seconds(5), &calls, stateFolder});
}

void refuseRecordsBesideTheFile(ScriptedSystemCalls& calls) {
  calls.onOpen = [](const char* path, int flags, mode_t mode) {
    if (std::filesystem::path(path).filename() == kRecordBeingMade) return failWith(EACCES);
    return realSystemCalls().open(path, flags, mode);
  };
}

void saveRefusingRecordsBesideTheFile(const std::filesystem::path& folder, const std::filesystem::path& stateFolder) {
  ScriptedSystemCalls calls;
  refuseRecordsBesideTheFile(calls);
  appendToSaveFile(folder, kNextRows, kTestBanner, SaveOptions{std::chrono::seconds(5), &calls, stateFolder});
}

void leaveATornSave(const std::filesystem::path& folder, const std::filesystem::path& stateFolder,
                    const std::function<void(ScriptedSystemCalls&)>& alsoScript) {
  writeBytes(folder / "jact.txt", kBefore);
  saveAndCrash(
      folder, killedRows(), FileSystem::Usual,
      [&](ScriptedSystemCalls& calls) {
        // kBefore already takes 7 bytes, so 8185 more bring the file to 8192, in the middle of a
        // row.
        calls.onWrite = dieAfterWriting("jact.txt", 8192 - kBefore.size());
        // Calling an empty std::function would throw, and the default argument is empty.
        if (alsoScript) alsoScript(calls);
      },
      stateFolder);
  ASSERT_EQ(std::filesystem::file_size(folder / "jact.txt"), 8192u);
}

}  // namespace jactomat::testing
