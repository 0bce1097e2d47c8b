// Checking a large phrase file against the core reading it: the checker reads the file with the same
// reader and then looks at every line, so it should cost only a few times the reading.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "check_command.h"
#include "clock.h"
#include "ini_document.h"
#include "temp_folder.h"
#include "whole_file.h"

namespace {

constexpr int kSections = 20;
constexpr int kFragments = 2000;

std::filesystem::path g_file;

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

// What the program does when the file changed: read it whole, then parse it.
void CoreReadsTheFile(benchmark::State& state) {
  for (auto _ : state) {
    jactomat::IniDocument document = jactomat::IniDocument::parse(jactomat::readWholeFile(g_file).bytes);
    benchmark::DoNotOptimize(document);
  }
}

void CheckerChecksTheFile(benchmark::State& state) {
  const std::vector<std::string> arguments = {g_file.string()};
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = jactomat::runCheckCommand(arguments, {{}, jactomat::millisecondsSinceMidnightUtc, out, err});
    if (status != 0) state.SkipWithError("the benchmark file should have nothing wrong");
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(CoreReadsTheFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CheckerChecksTheFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& medians = reporter.medians();
  const auto core = medians.find("CoreReadsTheFile");
  const auto checker = medians.find("CheckerChecksTheFile");
  if (core == medians.end() || checker == medians.end()) return 0;  // filtered out
  const double ratio = checker->second / core->second;
  std::printf("checking %d x %d fragments: %.2f ms, core reading: %.2f ms, ratio %.2fx (goal <= 3x): %s\n", kSections,
              kFragments, checker->second, core->second, ratio, ratio <= 3.0 ? "met" : "NOT MET");
  return ratio <= 3.0 ? 0 : 1;
}
