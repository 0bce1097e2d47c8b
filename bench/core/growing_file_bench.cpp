// SPDX-License-Identifier: GPL-3.0-or-later
// A click on a phrase file of 50 MB (200 sections of 4,000 fragments) that another program appends a line
// to every 10 ms, against a click on the same file at rest. At rest, the click that pays for reading the
// file is measured (the first one after the file was saved): a click on a file unchanged since the last
// one reads nothing. Goal: the growing file's click at most twice that one, whatever the appending (one
// reading of the file per text, and one more at most).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/phrase_file.h"
#include "core/text_generator.h"
#include "tests/support/generated_phrase_files.h"
#include "tests/support/temp_folder.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds each of `clicks` texts takes, `beforeEach` run before each one, untimed.
template <typename BeforeEach>
std::vector<double> clickTimes(jactomat::TextGenerator& generator, int sections, int clicks, BeforeEach beforeEach) {
  std::vector<double> times;
  for (int i = 0; i < clicks; ++i) {
    beforeEach();
    const auto start = std::chrono::steady_clock::now();
    const std::string text = generator.generateText(sections);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (text.empty()) std::abort();
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const jactomat::testing::TempFolder folder;
  const auto path = folder / "jactomat.ini";
  {
    std::ofstream out(path, std::ios::binary);
    jactomat::testing::writeSectionsOfFragments(out, 200, 4000);
  }
  jactomat::PhraseFile file(folder.path());
  jactomat::TextGenerator generator(file, [] { return 43'200'000u; });
  const int sections = generator.countSections();

  long long second = 1'000'000'000;
  const std::vector<double> atRest = clickTimes(generator, sections, clicks, [&] {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(++second), 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);  // saved again: the next click reads it
  });

  const pid_t appender = ::fork();
  if (appender == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    static constexpr char kLine[] = "; une ligne de plus\r\n";
    for (;;) {
      if (::write(fd, kLine, sizeof kLine - 1) < 0) ::_exit(1);
      ::usleep(10'000);
    }
  }
  const std::vector<double> growing = clickTimes(generator, sections, clicks, [] {});
  ::kill(appender, SIGKILL);
  ::waitpid(appender, nullptr, 0);

  const double rest = median(atRest);
  const double grow = median(growing);
  std::printf("50 MB phrase file, 200 sections, median of %d clicks:\n", clicks);
  std::printf("  at rest, right after it was saved: %9.1f ms\n", rest);
  std::printf("  a line appended every 10 ms:       %9.1f ms\n", grow);
  std::printf("growing file's click at most 2x the click at rest: %.2fx %s\n", grow / rest, grow <= 2 * rest ? "met" : "MISSED");
  return grow <= 2 * rest ? 0 : 1;
}
