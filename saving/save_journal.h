// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden record that makes a save crash-safe, as a rollback journal does. Before a save writes, it
// records durably which file it writes to, the length the file has and the length it will have, and a
// hash of every 4 KiB page of what it adds; once the text is on the disk, it removes the record. A record
// left behind by a save cut off by a crash (kill -9, a power cut) tells the next save what to mend: a file
// at its final length is whole and stays; a file that stopped in between, on a page boundary and holding
// exactly the bytes that save meant to write, is cut back to its former length. Anything else (another
// file, other lengths, other bytes) is left as it is, since only the unfinished save's own bytes may ever
// be removed.
//
// The record is one file beside jact.txt, ".jact.txt.journal". Whoever reads, writes or removes it holds
// its flock, so it also tells whether a save is at work on it.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/system_calls.h"

namespace jactomat {

inline constexpr std::string_view kJournalName = ".jact.txt.journal";

// What a record holds.
struct JournalEntry {
  enum class Kind : std::uint32_t {
    Append = 1,  // text appended to an existing file
    Create = 2,  // a new file written in place (on file systems without hard links or atomic renames)
  };
  Kind kind = Kind::Append;
  std::uint64_t saveId = 0;  // tells one save from another
  bool knowsFile = false;    // false only for a creation cut off before its file was made
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t formerLength = 0;  // the file's length before the save (0 for a creation)
  std::uint64_t finalLength = 0;   // its length once the save is done
  std::vector<std::uint32_t> pageHashes;  // of the added bytes, one per 4 KiB page of the file they fall in
};

// The entry of a save that writes `data` at `formerLength`.
JournalEntry journalEntryFor(JournalEntry::Kind kind, std::string_view data, std::uint64_t formerLength);

// The record's bytes, and back: nullopt for anything that is not a whole record (empty, torn by a crash
// while it was written, or something else altogether).
std::string encodeJournalEntry(const JournalEntry& entry);
std::optional<JournalEntry> decodeJournalEntry(std::string_view bytes);

// What the next save does with the file a record names.
enum class Mend {
  Keep,        // the file is whole, or not the unfinished save's to mend
  CutBack,     // cut the file back to its former length
  RemoveFile,  // a creation that never finished: remove the file, so that the next save makes it anew
};

// Reads `length` bytes of the file from `offset`: nullopt when they cannot be read.
using ReadFileBytes = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;

// What to do with the file whose status is `file`, for the record `entry`. `read` is asked only for the
// bytes that the unfinished save may have written.
Mend decideMend(const JournalEntry& entry, const struct stat& file, const ReadFileBytes& read);

// The record of one folder, opened and locked by one save. Closing it releases its lock and leaves the
// record as it is: only remove() takes it away.
class SaveJournal {
 public:
  enum class Access {
    Held,         // this save holds the record
    Busy,         // another save holds it
    Unavailable,  // this user cannot make it here (a folder it may not write, a name taken by something
                  // else): the save goes on without a record
  };

  SaveJournal(SystemCalls& system, const std::filesystem::path& folder);
  ~SaveJournal();
  SaveJournal(const SaveJournal&) = delete;
  SaveJournal& operator=(const SaveJournal&) = delete;

  // Opens the record, making it when there is none, and takes its lock without waiting. Raises IoError
  // when the system fails otherwise.
  Access take();
  bool held() const { return fd_ >= 0; }

  // The entry the record holds: nullopt when it holds none. Raises IoError when it cannot be read.
  std::optional<JournalEntry> read();
  // Writes `entry` and makes it last: the record, then the folder, synced. Raises IoError on failure.
  void write(const JournalEntry& entry);
  // Removes the record (held only); a failure leaves it for the next save, which finds its file whole.
  void remove();
  // Whether the record holds nothing at all (just made, or emptied).
  bool empty();

  const std::filesystem::path& path() const { return path_; }

 private:
  SystemCalls& system_;
  std::filesystem::path folder_;
  std::filesystem::path path_;
  int fd_ = -1;
};

// Whether `folder` holds a record (of any content).
bool journalExists(SystemCalls& system, const std::filesystem::path& folder);

}  // namespace jactomat
