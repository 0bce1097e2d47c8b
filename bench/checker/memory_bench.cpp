// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of jactomat-check on hostile phrase files (NUL bytes on every line, keys that are never read,
// sections without keys, distinct or all of one name, 100 MB of control bytes as one section's name, two
// million sections used without "p1", a million sections used, half a million fragments in one section),
// and of --texts: the whole program's resident memory
// at its peak, as the kernel reports it for a child process, set against the file's size. The goal: the
// file's size and a few MB (the program alone holds about 3.5 MB; the table of section names at most 6).
// Sections the program uses are held in its table as the window holds them, some 35 bytes each: files made
// of them keep the window's goal, at most three times their size.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/generated_phrase_files.h"
#include "tests/support/temp_folder.h"

namespace {

using Writer = void (*)(std::ostream& out, long long bytes);

void nulLines(std::ostream& out, long long bytes) {
  for (long long written = 0; written < bytes; written += 2) out.write("\0\n", 2);
}
void unnamedSectionsWithoutKeys(std::ostream& out, long long bytes) {
  for (long long written = 0; written < bytes; written += 3) out << "[]\n";
}
// Each section used, its one fragment and the next one's elided at every other joint ("de" then "avoir").
void sectionsOfOneFragment(std::ostream& out, long long bytes) {
  for (long long n = 1, written = 0; written < bytes; ++n) {
    const std::string lines = "[Section " + std::to_string(n) + "]\np1=" + (n % 2 == 1 ? "de" : "avoir") + "\n";
    out << lines;
    written += static_cast<long long>(lines.size());
  }
}
void tinyFragmentsOfOneSection(std::ostream& out, long long bytes) {
  out << "[Section 1]\n";
  for (long long n = 1, written = 0; written < bytes; ++n) {
    const std::string line = "p" + std::to_string(n) + "=a\n";
    out << line;
    written += static_cast<long long>(line.size());
  }
}
void twentyByTwoThousand(std::ostream& out, long long) { jactomat::testing::writeSectionsOfFragments(out, 20, 2000); }
// One section whose name is control characters (all but tab and line ends) up to about `bytes` bytes.
void controlCharactersAsASectionName(std::ostream& out, long long bytes) {
  std::string controls;
  for (char c = 1; c < 0x20; ++c) {
    if (c != '\t' && c != '\n' && c != '\r') controls += c;
  }
  controls += '\x7F';
  out << '[';
  for (long long written = 0; written < bytes; written += static_cast<long long>(controls.size())) out << controls;
  out << "]\np1=x\n";
}
// Two million sections used, none with a "p1": the summary would name every one of them.
void sectionsWithoutP1(std::ostream& out, long long) {
  for (int n = 1; n <= 2'000'000; ++n) out << "[Section " << n << "]\np2=x\n";
}

struct Run {
  long long peakBytes = -1;
  double seconds = 0;
  int status = -1;
  long long outputLines = 0;
  long long outputBytes = 0;
};

// The program run on `arguments`, its output written to `output` and counted.
Run runChecker(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    std::vector<char*> argv{const_cast<char*>(JACTOMAT_CHECK_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(JACTOMAT_CHECK_PROGRAM, argv.data());
    ::_exit(127);
  }
  Run run;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakBytes = usage.ru_maxrss * 1024LL;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(output, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    ++run.outputLines;
    run.outputBytes += static_cast<long long>(line.size()) + 1;
  }
  std::filesystem::remove(output);
  return run;
}

}  // namespace

int main() {
  constexpr double kFewMegabytes = 16e6;
  const jactomat::testing::TempFolder folder;
  const auto tiny = folder / "tiny.ini";
  std::ofstream(tiny) << "[Section 1]\np1=a\n";
  const auto output = folder / "report.txt";
  const Run alone = runChecker({tiny.string()}, output);
  std::printf("jactomat-check on a two-line file: %.1f MB\n", alone.peakBytes / 1e6);
  std::printf("%-42s %9s %11s %12s %8s %7s %16s\n", "phrase file", "size", "peak", "above size", "time", "status",
              "report");

  struct Case {
    const char* name;
    Writer write;
    long long bytes;
    bool texts;
    bool usedSections = false;  // every section used: the table of sections grows with the file
  };
  const Case cases[] = {
      {"10 MB of NUL lines", &nulLines, 10'000'000, false},
      {"100 MB of NUL lines", &nulLines, 100'000'000, false},
      {"100 MB of keys never read", &jactomat::testing::writeKeysNeverRead, 100'000'000, false},
      {"100 MB of sections without keys", &jactomat::testing::writeSectionsWithoutKeys, 100'000'000, false},
      {"100 MB of sections [] without keys", &unnamedSectionsWithoutKeys, 100'000'000, false},
      {"25 MB of sections of one fragment", &sectionsOfOneFragment, 25'000'000, false, true},
      {"5 MB of tiny fragments in one section", &tinyFragmentsOfOneSection, 5'000'000, false, true},
      {"100 MB of control bytes as a section name", &controlCharactersAsASectionName, 100'000'000, false},
      {"2 million sections without p1", &sectionsWithoutP1, 0, false},
      {"--texts 100, 100 MB of keys never read", &jactomat::testing::writeKeysNeverRead, 100'000'000, true},
      {"--texts 100, 20 sections x 2,000", &twentyByTwoThousand, 0, true},
  };
  bool met = true;
  for (const Case& c : cases) {
    const auto path = folder / "hostile.ini";
    {
      std::ofstream out(path, std::ios::binary);
      c.write(out, c.bytes);
    }
    const double size = static_cast<double>(std::filesystem::file_size(path));
    const Run run = c.texts ? runChecker({"--texts", "100", path.string()}, output) : runChecker({path.string()}, output);
    std::filesystem::remove(path);
    if (run.peakBytes < 0) {
      std::printf("%-42s cannot be measured\n", c.name);
      continue;
    }
    const double above = static_cast<double>(run.peakBytes) - size;
    std::printf("%-42s %6.1f MB %8.1f MB %9.1f MB %7.2fs %7d %6lld l. %5.0f KB\n", c.name, size / 1e6,
                run.peakBytes / 1e6, above / 1e6, run.seconds, run.status, run.outputLines, run.outputBytes / 1e3);
    const bool bounded = c.usedSections ? static_cast<double>(run.peakBytes) <= 3 * size : above <= kFewMegabytes;
    met = met && bounded && run.status >= 0 && run.status <= 1;
  }
  std::printf("peak at most the file's size + %.0f MB (files of sections used: 3x their size), and a report every "
              "time: %s\n", kFewMegabytes / 1e6, met ? "met" : "MISSED");
  return met ? 0 : 1;
}
