// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a large phrase file against the core reading it, and the advice on joints against the check
// without it. Two goals, judged on pairs of runs (see pairedRatios):
// - the check with its advice of 20 sections of 2,000 fragments: at most 10 times the core's read of the
//   same file;
// - the advice's cost on a file as large of French prose, whose every fragment the advice looks up in its
//   lexicon: at most 8 times the check without advice (--no-advice).
// A file built so that every piece of advice fires at every joint is measured too, without a goal.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checker/check_command.h"
#include "core/clock.h"
#include "core/ini_document.h"
#include "core/whole_file.h"
#include "tests/support/generated_phrase_files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kSections = 20;
constexpr int kFragments = 2000;

std::filesystem::path g_file;
std::filesystem::path g_frenchFile;
std::filesystem::path g_jointsFile;

void writeFile(const std::filesystem::path& path, void (*write)(std::ostream&, int, int)) {
  std::ofstream out(path, std::ios::binary);
  write(out, kSections, kFragments);
}

// What the program does when the file changed: read it whole, then parse it.
void readTheFile(const std::filesystem::path& file) {
  jactomat::IniDocument document = jactomat::IniDocument::parse(jactomat::readWholeFile(file).bytes);
  benchmark::DoNotOptimize(document);
}

// The checker's command on the file; its exit status.
int checkTheFile(const std::filesystem::path& file, std::vector<std::string> options) {
  options.push_back(file.string());
  std::ostringstream out;
  std::ostringstream err;
  const int status = jactomat::runCheckCommand(options, {{}, jactomat::millisecondsSinceMidnightUtc, out, err});
  benchmark::DoNotOptimize(out);
  return status;
}

void CoreReads(benchmark::State& state, const std::filesystem::path* file) {
  for (auto _ : state) readTheFile(*file);
}

void CheckerChecks(benchmark::State& state, const std::filesystem::path* file, std::vector<std::string> options) {
  for (auto _ : state) {
    if (checkTheFile(*file, options) != 0) state.SkipWithError("the benchmark file should have nothing wrong");
  }
}

// Two pieces of work in pairs, the two runs of a pair one right after the other (which goes first in
// turns), so that a busy spell of a shared machine slows both alike: the quartiles of `ratio(a, b)` over
// the pairs, a and b the seconds each took.
std::array<double, 3> pairedRatios(const std::function<void()>& a, const std::function<void()>& b,
                                   double (*ratio)(double, double), int pairs) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (int i = 0; i < pairs; ++i) {
    double first = 0;
    double second = 0;
    if (i % 2 == 0) {
      first = seconds(a);
      second = seconds(b);
    } else {
      second = seconds(b);
      first = seconds(a);
    }
    ratios.push_back(ratio(first, second));
  }
  std::sort(ratios.begin(), ratios.end());
  return {ratios[ratios.size() / 4], ratios[ratios.size() / 2], ratios[ratios.size() * 3 / 4]};
}

double timesAsLong(double a, double b) { return a / b; }
// How much longer a took than b, in times b: the cost of what a does more.
double costOver(double a, double b) { return (a - b) / b; }

#define CHECKER_BENCHMARK(name, ...) \
  BENCHMARK_CAPTURE(__VA_ARGS__)->Name(name)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)
CHECKER_BENCHMARK("CoreReadsTheFile", CoreReads, file, &g_file);
CHECKER_BENCHMARK("CheckerChecksTheFile", CheckerChecks, file, &g_file, {});
CHECKER_BENCHMARK("CheckerWithoutAdvice", CheckerChecks, file, &g_file, {"--no-advice"});
CHECKER_BENCHMARK("CheckerChecksFrenchProse", CheckerChecks, french, &g_frenchFile, {});
CHECKER_BENCHMARK("CheckerWithoutAdviceFrenchProse", CheckerChecks, french, &g_frenchFile, {"--no-advice"});
CHECKER_BENCHMARK("CoreReadsTheJointsFile", CoreReads, joints, &g_jointsFile);
CHECKER_BENCHMARK("CheckerChecksTheJointsFile", CheckerChecks, joints, &g_jointsFile, {});

// Keeps the median time of each benchmark so that the ratios can be printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& medians() const { return medians_; }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the process: otherwise whichever benchmark happens to make the allocator hand
  // the 2.5 MB file buffer back to the system pays page faults on every run, and the ratio measures
  // the allocator instead of the work.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const jactomat::testing::TempFolder folder;
  g_file = folder / "jactomat.ini";
  writeFile(g_file, jactomat::testing::writeSectionsOfFragments);
  g_frenchFile = folder / "french.ini";
  writeFile(g_frenchFile, jactomat::testing::writeFrenchProse);
  g_jointsFile = folder / "joints.ini";
  writeFile(g_jointsFile, jactomat::testing::writeEveryJointShape);

  // The repetitions of the benchmarks in random turns: on a shared machine a busy spell then slows
  // all of them a little rather than one of them a lot.
  std::vector<char*> args(argv, argv + argc);
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleaving.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& medians = reporter.medians();
  const auto median = [&](const char* name) {
    const auto found = medians.find(name);
    return found == medians.end() ? 0.0 : found->second;
  };
  // The medians of separate runs, for the figures; the goals are judged on pairs below.
  const auto compare = [&](const char* what, const char* a, const char* b, const char* against) {
    if (median(a) == 0 || median(b) == 0) return;  // filtered out
    std::printf("%s: %.2f ms, %s: %.2f ms, ratio %.2fx\n", what, median(a), against, median(b), median(a) / median(b));
  };
  char plain[64];
  std::snprintf(plain, sizeof plain, "checking %d x %d fragments", kSections, kFragments);
  compare(plain, "CheckerChecksTheFile", "CoreReadsTheFile", "core reading");
  compare("the same without advice", "CheckerWithoutAdvice", "CoreReadsTheFile", "core reading");
  compare("checking French prose", "CheckerChecksFrenchProse", "CheckerWithoutAdviceFrenchProse", "without advice");
  compare("checking every rule at every joint", "CheckerChecksTheJointsFile", "CoreReadsTheJointsFile", "core reading");
  if (median("CheckerChecksTheFile") == 0) return 0;  // the goals' benchmarks were filtered out

  constexpr int kPairs = 300;
  bool met = true;
  const auto judge = [&](const char* what, const std::array<double, 3>& ratios, double goal) {
    met = met && ratios[1] <= goal;
    std::printf("%s, %d pairs of runs: %.2fx (quartiles %.2fx to %.2fx; goal <= %.0fx): %s\n", what, kPairs, ratios[1],
                ratios[0], ratios[2], goal, ratios[1] <= goal ? "met" : "NOT MET");
  };
  judge("checking with advice against the core's read",
        pairedRatios([] { checkTheFile(g_file, {}); }, [] { readTheFile(g_file); }, timesAsLong, kPairs), 10);
  const auto withAdvice = [] { checkTheFile(g_frenchFile, {}); };
  const auto withoutAdvice = [] { checkTheFile(g_frenchFile, {"--no-advice"}); };
  judge("the advice's cost on French prose against the check without advice",
        pairedRatios(withAdvice, withoutAdvice, costOver, kPairs), 8);
  const std::array<double, 3> whole = pairedRatios(withAdvice, withoutAdvice, timesAsLong, kPairs);
  std::printf("checking French prose with advice against without, %d pairs of runs: %.2fx (quartiles %.2fx to %.2fx)\n",
              kPairs, whole[1], whole[0], whole[2]);
  return met ? 0 : 1;
}
