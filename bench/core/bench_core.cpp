// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the phrase-file reader and the generator on large phrase files that this program writes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/generated_phrase_files.h"
#include "core/phrase_file.h"
#include "tests/support/rereading_phrase_file.h"
#include "core/text_generator.h"

namespace {

using jactomat::PhraseFile;
using jactomat::TextGenerator;
using jactomat::testing::RereadingPhraseFile;

// A folder holding a phrase file of `sections` sections of `fragments` fragments of about 60 bytes.
std::filesystem::path phraseFolder(int sections, int fragments) {
  // The sizes are part of the folder's name, so calls with the same sizes share one folder, such
  // as jactomat-bench-20x2000, and different sizes never overwrite each other.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("jactomat-bench-" + std::to_string(sections) + "x" + std::to_string(fragments));
  std::filesystem::create_directories(folder);
  // Truncating makes a repeated call start the file afresh. The stream goes out of scope at the
  // return, which flushes and closes it before a caller opens the file.
  std::ofstream out(folder / "jactomat.ini", std::ios::binary | std::ios::trunc);
  jactomat::testing::writeSectionsOfFragments(out, sections, fragments);
  return folder;
}

// The same value at every call, so in TextSideBySide the generator and the reference work from one
// clock reading.
std::uint32_t fixedClock() { return 43'200'000; }

void touch(const std::filesystem::path& file, long long& second) {
  // Only the modification time moves, one second further at each call; UTIME_OMIT leaves the
  // access time as it is. The bytes stay the same, so the file looks changed while the text to
  // read is identical.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(++second), 0}};
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

void TextFromUnchangedFile(benchmark::State& state) {
  PhraseFile file(phraseFolder(20, 2000));
  TextGenerator generator(file, fixedClock);
  const int sections = generator.countSections();
  for (auto _ : state) benchmark::DoNotOptimize(generator.generateText(sections));
}
BENCHMARK(TextFromUnchangedFile)->Unit(benchmark::kMicrosecond);

void TextRightAfterTheFileChanged(benchmark::State& state) {
  const auto folder = phraseFolder(20, 2000);
  PhraseFile file(folder);
  TextGenerator generator(file, fixedClock);
  const int sections = generator.countSections();
  // The first touch sets 1,000,000,001, the next 1,000,000,002: no two iterations of a run see the
  // same modification time.
  long long second = 1'000'000'000;
  for (auto _ : state) {
    // The clock is stopped around the touch, so that the system call is not counted in the text's
    // time.
    state.PauseTiming();
    touch(folder / "jactomat.ini", second);
    state.ResumeTiming();
    benchmark::DoNotOptimize(generator.generateText(sections));
  }
}
BENCHMARK(TextRightAfterTheFileChanged)->Unit(benchmark::kMillisecond);

void SectionCountCold(benchmark::State& state) {
  const auto folder = phraseFolder(20, 2000);
  for (auto _ : state) {
    // Reader and generator are made anew in each iteration, so nothing they hold carries over from
    // the one before. Cold means these objects, not the disk: the file has just been written.
    PhraseFile file(folder);
    TextGenerator generator(file, fixedClock);
    benchmark::DoNotOptimize(generator.countSections());
  }
}
BENCHMARK(SectionCountCold)->Unit(benchmark::kMillisecond);

// A click on a file of 20 sections of one fragment each: what a text costs whatever the file's size.
void TextFromUnchangedTinyFile(benchmark::State& state) {
  PhraseFile file(phraseFolder(20, 1));
  TextGenerator generator(file, fixedClock);
  const int sections = generator.countSections();
  for (auto _ : state) benchmark::DoNotOptimize(generator.generateText(sections));
}
BENCHMARK(TextFromUnchangedTinyFile)->Unit(benchmark::kMicrosecond);

// The program's reader against the reference that reads the whole file again at every lookup.
void TextSideBySide(benchmark::State& state) {
  const auto folder = phraseFolder(10, 300);
  PhraseFile file(folder);
  TextGenerator generator(file, fixedClock);
  const int sections = generator.countSections();
  const RereadingPhraseFile literal(folder);
  for (auto _ : state) {
    // The argument picks the side: 1 the generator, 0 the reference. Both are set up before the
    // loop in either case, outside the measured time.
    benchmark::DoNotOptimize(state.range(0) ? generator.generateText(sections) : literal.text(sections, fixedClock()));
  }
}
BENCHMARK(TextSideBySide)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Keeps the median time of every benchmark, to check the goals at the end.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        // Times come in each benchmark's own unit and are kept in seconds: 250 in microseconds
        // becomes 0.00025. The key includes the arguments, as in "TextSideBySide/cached:1", and
        // main looks the medians up by these exact names.
        medianSeconds[run.run_name.str()] = run.GetAdjustedRealTime() * multiplier(run.time_unit);
      }
    }
  }
  static double multiplier(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-9;
      case benchmark::kMicrosecond: return 1e-6;
      case benchmark::kMillisecond: return 1e-3;
      default: return 1.0;
    }
  }
  std::map<std::string, double> medianSeconds;
};

// Reaching the goal exactly counts as met, in both directions. The verdict is only printed and
// does not alter the exit status.
void check(const char* what, double value, double goal, bool atMost, const char* unit) {
  std::printf("%-58s %12.2f %-3s (goal %s %g) %s\n", what, value, unit, atMost ? "<=" : ">=", goal,
              (atMost ? value <= goal : value >= goal) ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  // Medians are reported only for repeated runs, and the reporter keeps nothing else. Added last,
  // this takes precedence over a repetition count given on the command line.
  std::string repetitions = "--benchmark_repetitions=7";
  args.push_back(repetitions.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& m = reporter.medianSeconds;
  std::printf("\nGoals (medians), 20 sections x 2,000 fragments:\n");
  check("one text, file unchanged (us)", m["TextFromUnchangedFile"] * 1e6, 100, true, "us");
  // Looking up a name that was not reported yields 0, which must not become the divisor below.
  if (m["TextFromUnchangedTinyFile"] > 0) {
    std::printf("one text, file unchanged: 20 x 2,000 %.2f us, 20 x 1 %.2f us\n", m["TextFromUnchangedFile"] * 1e6,
                m["TextFromUnchangedTinyFile"] * 1e6);
    // The large file has 2,000 times as many fragments, yet its text may take at most half as long
    // again: 30 us against 25 us gives 1.2 and meets the goal.
    check("one text of 20 x 2,000 against 20 x 1, file unchanged (x)",
          m["TextFromUnchangedFile"] / m["TextFromUnchangedTinyFile"], 1.5, true, "x");
  }
  check("one text right after the file changed (ms)", m["TextRightAfterTheFileChanged"] * 1e3, 30, true, "ms");
  check("section count, cold (ms)", m["SectionCountCold"] * 1e3, 30, true, "ms");
  const double cached = m["TextSideBySide/cached:1"];
  const double uncached = m["TextSideBySide/cached:0"];
  if (cached > 0) {
    std::printf("10 x 300: cached %.2f us, re-reading at every lookup %.2f ms per text\n", cached * 1e6, uncached * 1e3);
    // Here more is better: 20 us cached against 40 ms re-reading gives 2,000, above the 1,000
    // asked for.
    check("cached reader faster than re-reading at every lookup (x)", uncached / cached, 1000, false, "x");
  }
  benchmark::Shutdown();
}
