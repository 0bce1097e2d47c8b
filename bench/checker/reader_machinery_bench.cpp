// SPDX-License-Identifier: GPL-3.0-or-later
// What the two pieces of the reader beyond a plain reading buy, each against the plain form:
// - the line marks (a line every 4 KiB) against counting lines from the file's start, for the line
//   numbers that the advice, the grammar check and the walk through a section's fragments ask for;
// - the table of first occurrences filled a group of names at a time (at most 2^19 names at once) against
//   one table that holds every name, in the check of a file of ten million distinct section names.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "checker/phrase_check.h"
#include "core/ini_document.h"

namespace {

using jactomat::IniDocument;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The line number of `offset` without marks: lines counted from the first.
std::uint32_t countedLineNumberOf(const IniDocument& file, std::uint32_t offset) {
  std::uint32_t number = 1;
  file.forEachLine([&](const jactomat::PhraseLine& line) {
    number = line.number;
    return line.next <= offset;
  });
  return number;
}

void lineMarks() {
  std::string bytes;
  for (int n = 1; bytes.size() < 25'000'000; ++n) {
    bytes += "[Section " + std::to_string(n) + "]\np1=" + (n % 2 == 1 ? "de" : "avoir") + "\n";
  }
  const IniDocument file = IniDocument::parse(bytes);
  std::mt19937 random(1);
  std::uniform_int_distribution<std::uint32_t> anywhere(0, static_cast<std::uint32_t>(file.bytes().size() - 1));
  std::vector<std::uint32_t> offsets(200);
  for (std::uint32_t& offset : offsets) offset = anywhere(random);

  std::uint64_t check = 0;
  auto start = Clock::now();
  for (const std::uint32_t offset : offsets) check += file.lineNumberOf(offset);
  const double marked = millisecondsSince(start) / static_cast<double>(offsets.size());
  start = Clock::now();
  for (const std::uint32_t offset : offsets) check -= countedLineNumberOf(file, offset);
  const double counted = millisecondsSince(start) / static_cast<double>(offsets.size());
  if (check != 0) std::printf("the two ways disagree\n");

  const double sections = file.sectionCount();
  std::printf("25 MB file of %.0f sections of one fragment, a line number at a random place:\n", sections);
  std::printf("  with the line marks:      %10.4f ms a line number, %8.1f s for one per section\n", marked,
              marked * sections / 1e3);
  std::printf("  counting from the start:  %10.4f ms a line number, %8.1f s for one per section\n", counted,
              counted * sections / 1e3);
}

// Peak resident memory of a child that checks `file` with at most `namesAtOnce` names in its table,
// above its peak before the check, in MB.
double peakOfCheck(const IniDocument& file, std::size_t namesAtOnce, double& seconds) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    const jactomat::CheckResult result = jactomat::checkPhraseFile(file, {jactomat::FindingLog::kKeptPerGenre, namesAtOnce});
    double figures[2] = {millisecondsSince(start) / 1e3, 0};
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    figures[1] = static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
    (void)result;
    if (::write(pipeEnds[1], figures, sizeof figures) != sizeof figures) ::_exit(1);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  double figures[2] = {0, -1};
  if (::read(pipeEnds[0], figures, sizeof figures) != sizeof figures) figures[1] = -1;
  ::close(pipeEnds[0]);
  ::waitpid(child, nullptr, 0);
  seconds = figures[0];
  return figures[1];
}

void firstOccurrences() {
  std::string bytes;
  for (long n = 1; bytes.size() < 100'000'000; ++n) bytes += "[Section " + std::to_string(n) + "]\n";
  const IniDocument file = IniDocument::parse(std::move(bytes));
  std::printf("100 MB file of ten million distinct section names without keys, the check's walk:\n");
  double seconds = 0;
  const double inGroups = peakOfCheck(file, jactomat::FirstOccurrences::kDefaultCapacity, seconds);
  std::printf("  a group of 2^19 names at a time: %7.1f MB above the file, %6.1f s\n", inGroups, seconds);
  const double allAtOnce = peakOfCheck(file, std::size_t{1} << 25, seconds);
  std::printf("  every name in one table:         %7.1f MB above the file, %6.1f s\n", allAtOnce, seconds);
}

}  // namespace

int main() {
  lineMarks();
  firstOccurrences();
  return 0;
}
