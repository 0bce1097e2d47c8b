// Peak memory of reading phrase files: the parse of bytes already in memory, with its goal (at most five
// times the file's size), and, for information, the program reading the file from disk (the bytes and
// the parse together). Each figure is taken in a child process of its own from the kernel's high-water
// mark of resident memory (VmHWM), reset before the work, less what was resident before it, so it counts
// every block, whether the allocator took it from the heap or mapped it.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "ini_document.h"
#include "phrase_file.h"
#include "temp_folder.h"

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

std::string millionSections() {
  std::string bytes;
  for (int i = 1; i <= 1'000'000; ++i) bytes += "[Section " + std::to_string(i) + "]\np1=x\n";
  return bytes;
}

std::string manyTinyKeys() {
  std::string bytes = "[S]\n";
  for (int i = 1; i <= 500'000; ++i) bytes += "p" + std::to_string(i) + "=\n";
  return bytes;
}

std::string twentyByTwoThousand() {
  std::string bytes;
  for (int s = 1; s <= 20; ++s) {
    bytes += "[Section " + std::to_string(s) + "]\r\n";
    for (int k = 1; k <= 2000; ++k) {
      bytes += "p" + std::to_string(k) + "=fragment num\xE9ro " + std::to_string(k) + " de la section " +
               std::to_string(s) + ", pour faire joli ici\r\n";
    }
  }
  return bytes;
}

}  // namespace

int main() {
  constexpr double kGoal = 5.0;
  bool met = true;
  std::printf("%-34s %10s %14s %8s %14s %8s\n", "phrase file", "size", "parse peak", "x size", "read peak", "x size");
  for (const auto& [name, make] : {std::pair{"a million sections", &millionSections},
                                   std::pair{"500,000 tiny keys", &manyTinyKeys},
                                   std::pair{"20 sections x 2,000 fragments", &twentyByTwoThousand}}) {
    const std::string content = make();
    const double size = static_cast<double>(content.size());

    std::string bytes;
    IniDocument parsed;
    const long long parse = peakGrowth([&] { bytes = content; }, [&] { parsed = IniDocument::parse(std::move(bytes)); });

    const jactomat::testing::TempFolder folder;
    jactomat::testing::writeBytes(folder / "jactomat.ini", content);
    const long long read = peakGrowth([] {}, [&] { PhraseFile(folder.path()).sectionCount(); });

    if (parse < 0 || read < 0) {
      std::printf("%-34s cannot be measured here (no /proc/self/clear_refs)\n", name);
      continue;
    }
    std::printf("%-34s %7.1f MB %11.1f MB %7.2fx %11.1f MB %7.2fx\n", name, size / 1e6, parse / 1e6, parse / size,
                read / 1e6, read / size);
    met = met && parse <= kGoal * size;
  }
  std::printf("parse peak at most %.0fx the file's size: %s\n", kGoal, met ? "met" : "MISSED");
  return 0;
}
