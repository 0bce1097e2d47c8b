// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock_holders.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_calls.h"
#include "file_access.h"

namespace jactomat::saving {
namespace {

// No line of the table of locks is longer; one that is is no line of it.
constexpr std::size_t kLongestLine = 512;
// A process's status is a few kilobytes; one of many supplementary groups, tens.
constexpr std::size_t kLongestStatus = 1 << 20;

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

template <typename Number>
std::optional<Number> numberOf(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Calls `visit` with each line of the file at `path`, until it returns false: false when the file cannot
// be read, or holds more than `most` bytes or a line longer than `longest`.
template <typename Visit>
bool forEachLine(SystemCalls& system, const char* path, std::size_t longest, std::size_t most, Visit visit) {
  FileDescriptor fd(system, system.open(path, O_RDONLY | O_CLOEXEC, 0));
  if (!fd.valid()) return false;
  std::string pending;
  std::size_t total = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t n = system.read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    total += static_cast<std::size_t>(n);
    if (total > most) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      if (!visit(std::string_view(pending).substr(start, end - start))) return true;
    }
    pending.erase(0, start);
    if (pending.size() > longest) return false;
    if (n == 0) {
      if (!pending.empty()) visit(std::string_view(pending));
      return true;
    }
  }
}

// The processes that hold locks of `family` on the inode `inode`: nullopt when one of them cannot be
// told, or is a writer by the lock it holds.
std::optional<std::vector<pid_t>> holdersOf(SystemCalls& system, LockFamily family, ino_t inode) {
  std::vector<pid_t> holders;
  bool told = true;
  const bool read = forEachLine(system, "/proc/locks", kLongestLine, SIZE_MAX, [&](std::string_view line) {
    // "1: FLOCK  ADVISORY  WRITE 1510 fe:00:10953709 0 EOF"; a lock waited for has "->" after its number.
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.size() < 6 || words[1] == "->") return true;
    const std::string_view kind = words[1];
    const bool ofFamily = family == LockFamily::Flock ? kind == "FLOCK" : (kind == "POSIX" || kind == "OFDLCK");
    if (!ofFamily) return true;
    const std::string_view where = words[5];
    const auto lastColon = where.rfind(':');
    if (lastColon == std::string_view::npos || numberOf<ino_t>(where.substr(lastColon + 1)) != inode) return true;
    const auto pid = numberOf<pid_t>(words[4]);
    if (!pid || *pid <= 0 || (family == LockFamily::Record && words[3] == "WRITE")) {
      told = false;
      return false;
    }
    if (std::find(holders.begin(), holders.end(), *pid) == holders.end()) holders.push_back(*pid);
    return true;
  });
  if (!read || !told) return std::nullopt;
  return holders;
}

struct Credentials {
  uid_t user = 0;
  std::vector<gid_t> groups;
};

// The user and groups a process acts as on files (its file-system ids).
std::optional<Credentials> credentialsOf(SystemCalls& system, pid_t pid) {
  Credentials credentials;
  bool hasUser = false;
  bool hasGroup = false;
  bool hasGroups = false;
  bool wellFormed = true;
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  // "Uid:" and "Gid:" give the real, effective, saved and file-system ids; "Groups:" the others.
  const bool read = forEachLine(system, path.c_str(), kLongestStatus, kLongestStatus, [&](std::string_view line) {
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) return true;
    if (words[0] == "Uid:" || words[0] == "Gid:") {
      const auto id = words.size() == 5 ? numberOf<unsigned>(words[4]) : std::nullopt;
      if (!id) return wellFormed = false;
      if (words[0] == "Uid:") {
        credentials.user = *id;
        hasUser = true;
      } else {
        credentials.groups.push_back(*id);
        hasGroup = true;
      }
    } else if (words[0] == "Groups:") {
      for (std::size_t i = 1; i < words.size(); ++i) {
        const auto id = numberOf<unsigned>(words[i]);
        if (!id) return wellFormed = false;
        credentials.groups.push_back(*id);
      }
      hasGroups = true;
    }
    return true;
  });
  if (!read || !wellFormed || !hasUser || !hasGroup || !hasGroups) return std::nullopt;
  return credentials;
}

}  // namespace

bool heldOnlyByNonWriters(SystemCalls& system, LockFamily family, const struct stat& locked,
                          std::span<const struct stat> files) {
  const auto holders = holdersOf(system, family, locked.st_ino);
  if (!holders || holders->empty()) return false;
  for (const pid_t pid : *holders) {
    const auto credentials = credentialsOf(system, pid);
    if (!credentials) return false;
    for (const struct stat& file : files) {
      if (mayWrite(file, credentials->user, credentials->groups)) return false;
    }
  }
  return true;
}

}  // namespace jactomat::saving
