// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of reading phrase files: the window's reading from disk (the bytes, the parse, the count of
// sections and one text), with its goal (at most three times the file's size), and, for information, the
// parse of bytes already in memory. Each figure is taken in a child process of its own from the kernel's high-water
// mark of resident memory (VmHWM), reset before the work, less what was resident before it, so it counts
// every block, whether the allocator took it from the heap or mapped it.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "tests/support/generated_phrase_files.h"
#include "core/ini_document.h"
#include "core/phrase_file.h"
#include "tests/support/temp_folder.h"
#include "core/text_generator.h"
#include "core/whole_file.h"

namespace {

using jactomat::IniDocument;
using jactomat::PhraseFile;

// A line of /proc/self/status, in bytes.
long long statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size())) * 1024;
  }
  return -1;
}

bool resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

// Runs `work` in a child process after `prepare`; returns the peak growth of resident memory during the
// work, or -1 when it cannot be measured.
long long peakGrowth(const std::function<void()>& prepare, const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    prepare();
    ::malloc_trim(0);
    long long growth = -1;
    if (resetPeak()) {
      const long long before = statusBytes("VmRSS:");
      work();
      growth = statusBytes("VmHWM:") - before;
    }
    (void)!::write(fds[1], &growth, sizeof growth);
    ::_exit(0);
  }
  ::close(fds[1]);
  long long growth = -1;
  if (::read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  return growth;
}

// Writers of the phrase files measured: each writes `out` line by line, so that no copy of a large file
// stays in this process while another is measured.
using Writer = void (*)(std::ostream& out);

void millionSections(std::ostream& out) {
  for (int i = 1; i <= 1'000'000; ++i) out << "[Section " << i << "]\np1=x\n";
}

void tinyKeys(std::ostream& out, const char* section) {
  out << '[' << section << "]\n";
  for (int i = 1; i <= 500'000; ++i) out << 'p' << i << "=\n";
}
void tinyKeysOfAnotherSection(std::ostream& out) { tinyKeys(out, "S"); }
void tinyKeysOfAUsedSection(std::ostream& out) { tinyKeys(out, "Section 1"); }

void twentyByTwoThousand(std::ostream& out) { jactomat::testing::writeSectionsOfFragments(out, 20, 2000); }

// Hostile files: keys that are never read ("x="), and sections without any key.
using jactomat::testing::writeKeysNeverRead;
using jactomat::testing::writeSectionsWithoutKeys;
void keysNeverRead10(std::ostream& out) { writeKeysNeverRead(out, 10'000'000); }
void sectionsWithoutKeys10(std::ostream& out) { writeSectionsWithoutKeys(out, 10'000'000); }
void keysNeverRead100(std::ostream& out) { writeKeysNeverRead(out, 100'000'000); }
void sectionsWithoutKeys100(std::ostream& out) { writeSectionsWithoutKeys(out, 100'000'000); }

}  // namespace

int main() {
  constexpr double kGoal = 3.0;
  bool met = true;
  std::printf("Peak memory of reading a phrase file, above what the process held before (goal: the window's\n"
              "reading from disk at most %.0fx the file's size)\n",
              kGoal);
  std::printf("%-40s %10s %14s %8s %14s %8s\n", "phrase file", "size", "parse peak", "x size", "read peak", "x size");
  const std::pair<const char*, Writer> files[] = {
      {"a million sections", &millionSections},
      {"500,000 tiny keys of a section [S]", &tinyKeysOfAnotherSection},
      {"500,000 tiny keys of [Section 1]", &tinyKeysOfAUsedSection},
      {"20 sections x 2,000 fragments", &twentyByTwoThousand},
      {"10 MB of keys never read", &keysNeverRead10},
      {"10 MB of sections without keys", &sectionsWithoutKeys10},
      {"100 MB of keys never read", &keysNeverRead100},
      {"100 MB of sections without keys", &sectionsWithoutKeys100},
  };
  for (const auto& [name, write] : files) {
    const jactomat::testing::TempFolder folder;
    const auto path = folder / "jactomat.ini";
    {
      std::ofstream out(path, std::ios::binary);
      write(out);
    }
    const double size = static_cast<double>(std::filesystem::file_size(path));

    // The parse of bytes already in memory, and the window's reading: the file read from disk, parsed, its
    // sections counted and one text drawn.
    std::string bytes;
    IniDocument parsed;
    const long long parse = peakGrowth([&] { bytes = jactomat::readWholeFile(path).bytes; },
                                       [&] { parsed = IniDocument::parse(std::move(bytes)); });
    const long long read = peakGrowth([] {}, [&] {
      PhraseFile file(folder.path());
      jactomat::TextGenerator generator(file, [] { return 0u; });
      generator.generateText(generator.countSections());
    });

    if (parse < 0 || read < 0) {
      std::printf("%-40s cannot be measured here (no /proc/self/clear_refs)\n", name);
      continue;
    }
    std::printf("%-40s %7.1f MB %11.1f MB %7.2fx %11.1f MB %7.2fx\n", name, size / 1e6, parse / 1e6, parse / size,
                read / 1e6, read / size);
    met = met && read <= kGoal * size;
  }
  std::printf("window's reading at most %.0fx the file's size: %s\n", kGoal, met ? "met" : "MISSED");
  return 0;
}
