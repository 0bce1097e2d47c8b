// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saves cut off by a crash at chosen moments, for the save's tests: the saving process kills itself with
// SIGKILL at the chosen system call, as kill -9 or a session killed at logout would.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "saving/save_file.h"
#include "tests/support/scripted_system_calls.h"

namespace jactomat::testing {

extern const std::string kTestBanner;
extern const std::string kBefore;           // "avant\r\n": what jact.txt holds before the cut-off save
extern const std::string kRecordName;       // ".jact.txt.journal"
extern const std::string kRecordBeingMade;  // ".jact.txt.journal.new"
extern const std::vector<std::string> kNextRows;
extern const std::string kNextText;

// The record that the program's first version (which named the file by device and inode) left for a save
// of killedText() after kBefore, cut off.
extern const std::string kFirstVersionRecord;

// The text the crash cuts off, as rows and as bytes: three pages and more.
std::vector<std::string> killedRows();
std::string killedText();

[[noreturn]] void crash();

// The file systems a case runs on: with hard links, or without them, or without renames that do not
// replace either (exFAT through FUSE).
enum class FileSystem { Usual, NoLinks, NoLinksNorRenames };
void limitTo(ScriptedSystemCalls& calls, FileSystem fs);

// A write hook: writes to the file named `name` go through, `bytes` at most of them in all, and the
// process dies at the write that would pass them. Writes to other files go through.
std::function<ssize_t(int, const void*, std::size_t)> dieAfterWriting(std::string name, std::size_t bytes);

// Saves `rows` to `folder` in a child process scripted by `script`, which must kill it there.
void saveAndCrash(const std::filesystem::path& folder, const std::vector<std::string>& rows, FileSystem fs,
                  const std::function<void(ScriptedSystemCalls&)>& script,
                  const std::filesystem::path& stateFolder = {});

// A save of `rows`, as the program makes it, on `fs`.
void saveOn(const std::filesystem::path& folder, const std::vector<std::string>& rows,
            FileSystem fs = FileSystem::Usual, const std::filesystem::path& stateFolder = {});

// Scripts a folder that refuses every record beside the file: they go to the state folder.
void refuseRecordsBesideTheFile(ScriptedSystemCalls& calls);
// Saves kNextRows to jact.txt of `folder`, its folder refusing the record, which goes to `stateFolder`.
void saveRefusingRecordsBesideTheFile(const std::filesystem::path& folder, const std::filesystem::path& stateFolder);

// jact.txt of `folder` holding kBefore, then a save cut off in its text's second page: the file torn at
// 8192 bytes, and the record that says so.
void leaveATornSave(const std::filesystem::path& folder, const std::filesystem::path& stateFolder = {},
                    const std::function<void(ScriptedSystemCalls&)>& alsoScript = {});

}  // namespace jactomat::testing
