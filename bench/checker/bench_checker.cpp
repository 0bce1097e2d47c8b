// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a large phrase file against the core reading it: the checker reads the file with the same
// reader, then looks at every line and at every joint between sections, so it should cost only a few
// times the reading. A second file is built so that every piece of advice on joints fires at every joint.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "checker/check_command.h"
#include "advice/joint_advice.h"
#include "checker/phrase_check.h"
#include "core/clock.h"
#include "core/ini_document.h"
#include "tests/support/temp_folder.h"
#include "core/whole_file.h"

namespace {

constexpr int kSections = 20;
constexpr int kFragments = 2000;

std::filesystem::path g_file;
std::filesystem::path g_jointsFile;

// 20 sections of 2,000 fragments of about 60 bytes, in Windows-1252 like a phrase file written on
// Windows.
void writePhraseFile(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  for (int s = 1; s <= kSections; ++s) {
    out << "[Section " << s << "]\r\n";
    for (int p = 1; p <= kFragments; ++p) {
      out << "p" << p << "=fragment num\xE9ro " << p << " de la section " << s << ", \xE0 peu pr\xE8s soixante\r\n";
    }
  }
}

// As large, with fragments that start and end in every way the advice on joints looks at, in turn, so
// that every rule fires at every joint: "de" and "ce" before "avoir" and "homme", "l'", "de" before
// "le", "les" and "à", blanks and empty fragments, "," and "!" at the start, " !" and "« " inside, "«"
// at the end, small letters after a full stop, and no final punctuation.
void writeJointsFile(const std::filesystem::path& path) {
  const char* const shapes[] = {
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante de",
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante l'",
      "\" fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante \"",
      "",
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante.",
      "fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante \xAB",
      "avoir le fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s",
      "le fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante",
      "les fragments num\xE9ro {} de la section, \xE0 peu pr\xE8s",
      "\xE0 peu pr\xE8s le fragment num\xE9ro {} de la section",
      ", fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante",
      "! fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s soixante",
      "fragment num\xE9ro {} de la section ! \xE0 peu pr\xE8s soixante",
      "fragment \xAB num\xE9ro {} \xBB de la section, \xE0 peu pr\xE8s",
      "homme du fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s",
      "Ce fragment num\xE9ro {} de la section, \xE0 peu pr\xE8s, ce",
  };
  std::ofstream out(path, std::ios::binary);
  for (int s = 1; s <= kSections; ++s) {
    out << "[Section " << s << "]\r\n";
    for (int p = 1; p <= kFragments; ++p) {
      std::string fragment = shapes[p % std::size(shapes)];
      if (const auto at = fragment.find("{}"); at != std::string::npos) fragment.replace(at, 2, std::to_string(p));
      out << "p" << p << "=" << fragment << "\r\n";
    }
  }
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

// The checker against the core's read in pairs, the two runs of a pair one right after the other (which
// goes first in turns), so that a busy spell of a shared machine slows both alike: the quartiles of the
// pairs' ratios.
std::array<double, 3> pairedRatios(const std::filesystem::path& file, const std::vector<std::string>& options,
                                   int pairs) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](auto&& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (int i = 0; i < pairs; ++i) {
    double core = 0;
    double checker = 0;
    const auto read = [&] { core = seconds([&] { readTheFile(file); }); };
    const auto check = [&] { checker = seconds([&] { checkTheFile(file, options); }); };
    if (i % 2 == 0) {
      read();
      check();
    } else {
      check();
      read();
    }
    ratios.push_back(checker / core);
  }
  std::sort(ratios.begin(), ratios.end());
  return {ratios[ratios.size() / 4], ratios[ratios.size() / 2], ratios[ratios.size() * 3 / 4]};
}

// The check and its advice without printing them, the advice's sections classified on the check's walk
// or read again.
void CheckAndAdvise(benchmark::State& state, const std::filesystem::path* file, bool onTheWalk) {
  for (auto _ : state) {
    const jactomat::IniDocument document = jactomat::IniDocument::parse(jactomat::readWholeFile(*file).bytes);
    std::optional<jactomat::FragmentsOnTheWalk> walked;
    if (onTheWalk) walked.emplace(document);
    const jactomat::CheckResult result = jactomat::checkPhraseFile(document, {}, walked ? &*walked : nullptr);
    std::size_t advice = 0;
    jactomat::adviseOnJoints(
        document, result.textCount, [&](const jactomat::Finding&) { ++advice; }, walked ? &*walked : nullptr);
    benchmark::DoNotOptimize(advice);
  }
}

#define CHECKER_BENCHMARK(name, ...) \
  BENCHMARK_CAPTURE(__VA_ARGS__)->Name(name)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)
CHECKER_BENCHMARK("CoreReadsTheFile", CoreReads, file, &g_file);
CHECKER_BENCHMARK("CheckerChecksTheFile", CheckerChecks, file, &g_file, {});
CHECKER_BENCHMARK("CheckerWithoutAdvice", CheckerChecks, file, &g_file, {"--no-advice"});
CHECKER_BENCHMARK("AdviceOnTheWalk", CheckAndAdvise, walked, &g_file, true);
CHECKER_BENCHMARK("AdviceReadingAgain", CheckAndAdvise, again, &g_file, false);
CHECKER_BENCHMARK("CoreReadsTheJointsFile", CoreReads, joints, &g_jointsFile);
CHECKER_BENCHMARK("CheckerChecksTheJointsFile", CheckerChecks, joints, &g_jointsFile, {});

// Keeps the median time of each benchmark so that the ratio can be printed at the end.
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
  writePhraseFile(g_file);
  g_jointsFile = folder / "joints.ini";
  writeJointsFile(g_jointsFile);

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
  bool met = true;
  // The goal holds for ordinary files; the file that trips every rule is measured and shown, without a goal.
  const auto compare = [&](const char* what, const char* checker, const char* core, bool hasGoal) {
    if (median(checker) == 0 || median(core) == 0) return;  // filtered out
    const double ratio = median(checker) / median(core);
    std::printf("checking %s: %.2f ms, core reading: %.2f ms, ratio %.2fx", what, median(checker), median(core), ratio);
    if (!hasGoal) {
      std::printf(" (figure only)\n");
      return;
    }
    constexpr double kGoal = 5.0;
    met = met && ratio <= kGoal;
    std::printf(" (goal <= %.0fx): %s\n", kGoal, ratio <= kGoal ? "met" : "NOT MET");
  };
  char plain[64];
  std::snprintf(plain, sizeof plain, "%d x %d fragments", kSections, kFragments);
  compare(plain, "CheckerChecksTheFile", "CoreReadsTheFile", false);
  compare("the same without advice", "CheckerWithoutAdvice", "CoreReadsTheFile", false);
  compare("with the sections of the advice classified on the check's walk", "AdviceOnTheWalk", "CoreReadsTheFile", false);
  compare("with the sections of the advice read again", "AdviceReadingAgain", "CoreReadsTheFile", false);
  compare("every rule at every joint", "CheckerChecksTheJointsFile", "CoreReadsTheJointsFile", false);
  if (median("CheckerChecksTheFile") != 0) {
    for (const auto& [what, options] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {plain, {}}, {"the same without advice", {"--no-advice"}}}) {
      constexpr int kPairs = 300;
      constexpr double kGoal = 5.0;
      const std::array<double, 3> ratios = pairedRatios(g_file, options, kPairs);
      met = met && ratios[1] <= kGoal;
      std::printf("checking %s against the core's read, %d pairs of runs: ratio %.2fx (quartiles %.2fx to %.2fx; goal <= %.0fx): %s\n",
                  what, kPairs, ratios[1], ratios[0], ratios[2], kGoal, ratios[1] <= kGoal ? "met" : "NOT MET");
    }
  }
  return met ? 0 : 1;
}
