// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record that makes a save crash-safe, as a rollback journal does: before a save writes its text, it
// puts on the disk a small record of what it is about to do; once the text is on the disk, it removes
// the record. A record left behind by a save cut off by a crash (kill -9, a power cut) tells the next
// save what to mend. Whoever changes this code keeps these rules; the tests named after them check them.
//
//  1. Locks. A save takes, in this order and never the other, (a) the lock of the folder that holds the
//     save file (FolderLock) and (b) the save file's own locks (flock, then a record lock over the whole
//     file), and holds them until it ends. Every other lock is only tried, never waited for. So every
//     read, write and removal of a record happens while no other save of that file is at work: a record
//     that a save finds is always one that a crash left. A save that makes the file in place (a file
//     system with neither hard links nor renames that refuse to replace) writes its record under (a),
//     before the file exists, and takes (b) as soon as the file is made.
//     A lock that only programs that may not write the save file hold (told by the system's table of
//     locks and the holders' credentials; lock_holders.h) is not waited for: the save goes on without
//     it. It still goes on only once it holds one lock that every other save of the file takes and
//     waits for: the flock or the record lock of (b), or (a) while the file has no other name (every way
//     to it then goes through that folder). A lock held by a save is held by a program that may write the
//     file, so no save ever goes on past it.
//  2. Before the first byte of a text is written, the record that covers it is whole on the disk: written
//     under a private name (the record's name and ".new", made anew by this save, never opened through a
//     link), synced, renamed into place, and the folder synced. A record is thus either whole or absent:
//     never torn. No byte goes into a save file without its record whole on the disk (a first save that
//     writes its file under a hidden name and names it in one step needs none); where no place takes the
//     record, the save fails before it writes (rule 5). A record may be read by whoever may read the save
//     file (it holds lengths and hashes of what the file holds), so that another user who may write the
//     file can mend it (rule 6).
//  3. The record is removed only once the text is synced, or once the file is cut back to its former
//     length and the cut synced. When neither can be done, the record stays for the next save.
//  4. A record names its file by what the file holds, never by device or inode numbers (a disk attached
//     again, or a file system mounted again, gives other numbers): the file's length before the save
//     (`formerLength`) and once it is done (`finalLength`), a hash of the file's last 4 KiB before the
//     save (`lastBytesHash`), and a hash of every 4 KiB page of the file that the save's bytes fall in.
//  5. Places. A record lies beside its file (the file it is about, links followed), named "." + the
//     file's name + ".journal" (".jact.txt.journal"); where that folder refuses it (no right to write,
//     no free inode, a folder in the way), in the user's state folder, named after the file's path. Each
//     save looks beside the file, at its own name in the state folder, and at every other record there:
//     the same file reached by another path (a bind mount) has another name there. A record under
//     another name is used only when it mends the file (rule 7), and then removed; any other is left to
//     the file it is about. An odd entry in the way (a link, a FIFO, a socket, another user's file) is
//     replaced when the system lets the save replace it, never followed nor read.
//  6. Trust. A record is read only when it is a regular file with one name (never a link) of the saving
//     user, or of a user who may write the save file (who could change its bytes anyway), and used only
//     when its checksum is right. A record of any other user is never read. A record that does not
//     describe the file as it is now cuts nothing and is spent: the next record of that file takes its
//     place, or the save removes it (where the system lets it).
//  7. Mending cuts only the unfinished save's own bytes: the file must be longer than its former length
//     and shorter than its final one, end on a 4 KiB boundary, hold the same last 4 KiB before its former
//     length, and from there the bytes the save meant to write, page after page. Anything else (another
//     file, other lengths, other bytes) is left exactly as it is. A new file that a save made in place and
//     that holds only the start of what it meant to write (or nothing) is removed, so that the next save
//     makes it anew with its banner: the banner is written once, and always. Where the bytes a record
//     describes cannot be read (a file the user may write but not read), or the record itself (another
//     user's, kept from this user) and the file ends on a 4 KiB boundary, the file may end inside a row
//     cut off: nothing is cut, the save writes its text on a new line (a line end first, which its own
//     record covers), and that record takes the old one's place.
//  8. The 4 KiB boundary. A write cut off by a kill stops where the kernel was copying it into the page
//     cache, which it does page by page of the file; a power cut leaves what the file system had written
//     back, again whole pages. Linux's pages are 4 KiB or a multiple of it (16 KiB, 64 KiB), so a file
//     cut off by a crash always ends on a 4 KiB boundary; a length elsewhere was set by someone else.
//  9. A mend that fails (a cut refused, a read that fails) reports its error and keeps the record: the
//     next save tries again.
// 10. The record's bytes are set by one table (save_journal.cpp) that both writes and reads them, with a
//     hash of its own that never changes (a test pins it): records outlive the program that wrote them.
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

// What a record holds (rule 4).
struct JournalEntry {
  enum class Kind : std::uint32_t {
    Append = 1,  // text appended to an existing file
    Create = 2,  // a new file made in place (on file systems without hard links or atomic renames)
  };
  Kind kind = Kind::Append;
  std::uint64_t formerLength = 0;         // the file's length before the save (0 for a creation)
  std::uint64_t finalLength = 0;          // its length once the save is done
  std::uint64_t lastBytesHash = 0;        // of the file's last 4096 bytes (or fewer) before formerLength
  std::vector<std::uint32_t> pageHashes;  // of the added bytes, one per 4 KiB page of the file they fall in
};

// The entry of a save that writes `data` at `formerLength` of a file whose last bytes before it are
// `lastBytes` (the 4096 bytes before formerLength, or all of them when there are fewer).
JournalEntry journalEntryFor(JournalEntry::Kind kind, std::string_view data, std::uint64_t formerLength,
                             std::string_view lastBytes);

// How many bytes before `formerLength` lastBytesHash covers.
std::size_t lastBytesLength(std::uint64_t formerLength);

// The record's bytes, and back: nullopt for anything that is not a whole record of this version.
std::string encodeJournalEntry(const JournalEntry& entry);
std::optional<JournalEntry> decodeJournalEntry(std::string_view bytes);

// What the next save does with the file for a record (rule 7).
enum class Mend {
  Keep,        // the file is whole, or not the unfinished save's to mend
  CutBack,     // cut the file back to its former length
  RemoveFile,  // a creation that never finished: remove the file, so that the next save makes it anew
  CannotTell,  // the bytes cannot be read: the file may end inside a row cut off
};

// Reads `length` bytes of the file from `offset` (fewer where the file ends): nullopt when this user may
// not read them.
using ReadFileBytes = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;

// What to do with a file of `size` bytes for the record `entry`. `read` is asked only for the bytes
// that the record describes.
Mend decideMend(const JournalEntry& entry, std::uint64_t size, const ReadFileBytes& read);

// Whether a save cut off by a crash may have left a file of `size` bytes: a length past 0 on a 4 KiB
// boundary (rule 8).
bool mayEndWhereACrashCut(std::uint64_t size);

// Where the records of one save file may lie (rule 5).
struct RecordPlaces {
  std::filesystem::path besideFile;
  std::filesystem::path inStateFolder;  // empty when the user has no state folder
};

// The places for the file `file` (its path with every link followed), with the user's state folder
// `stateFolder` (none when empty).
RecordPlaces recordPlacesFor(const std::filesystem::path& file, const std::filesystem::path& stateFolder);

// A trusted record that a save found (rule 6).
struct FoundRecord {
  std::filesystem::path path;
  struct stat status {};
  std::optional<JournalEntry> entry;  // nullopt: spent (damaged, or written by another version), or unread
  bool readable = true;               // false: another user's, that the system keeps from this user
  bool atThisFilesPlace = true;       // false: in the state folder under another path's name (rule 5)
};

// The trusted records at `places` and elsewhere in their state folder, for the save file `file`, with
// the temporary files a record cut off while it was made left at `places` removed. Raises IoError when
// one of this user's cannot be read.
std::vector<FoundRecord> findRecords(SystemCalls& system, const RecordPlaces& places, const struct stat& file);

// Whether anything lies at either place (of any kind, ours or not), or any record in the state folder.
bool anyRecord(SystemCalls& system, const RecordPlaces& places);

// Removes a record found earlier, if it is still the one found.
void removeRecord(SystemCalls& system, const FoundRecord& record);

// Removes every record of this user at `places`, and their temporary files: for a file that is being
// made anew, whatever they said is over.
void dropRecords(SystemCalls& system, const RecordPlaces& places);

// The record a save put in place, removed when it goes out of scope unless the save keeps it (rule 3).
class PlacedRecord {
 public:
  PlacedRecord(SystemCalls& system, std::filesystem::path path, const struct stat& status)
      : system_(system), path_(std::move(path)), status_(status) {}
  ~PlacedRecord();
  PlacedRecord(const PlacedRecord&) = delete;
  PlacedRecord& operator=(const PlacedRecord&) = delete;

  // The file could not be brought back to a whole state: the record stays for the next save.
  void keep() { kept_ = true; }
  const std::filesystem::path& path() const { return path_; }

 private:
  SystemCalls& system_;
  std::filesystem::path path_;
  struct stat status_;
  bool kept_ = false;
};

// Puts a record of `entry` in the first of `places` that takes it (rules 2 and 5), as readable as a save
// file of mode `fileMode`. Raises IoError, with the error met at the last place tried, when none does.
PlacedRecord placeRecord(SystemCalls& system, const RecordPlaces& places, const JournalEntry& entry,
                         mode_t fileMode);

}  // namespace jactomat
