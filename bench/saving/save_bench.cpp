// SPDX-License-Identifier: GPL-3.0-or-later
// What a save costs when jact.txt already holds years of texts, against a save to an empty file: an
// append never rereads nor rewrites the file, so the two should cost about the same. Both include
// the sync to the disk, which is most of a save's time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "saving/banner.h"
#include "saving/save_file.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr std::size_t kRows = 100;
constexpr off_t kLargeFileSize = 10 * 1024 * 1024;
const char* const kEmptyName = "SaveHundredRows/EmptyFile";
const char* const kLargeName = "SaveHundredRows/TenMegabyteFile";

// A save file of `size` bytes of saved texts, already on the disk.
void makeSaveFile(const std::filesystem::path& file, off_t size) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string line = std::string(78, 'j') + "\r\n";
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += line;
  for (off_t written = 0; written < size;) {
    const auto n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(chunk.size()), size - written));
    if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) std::abort();
    written += static_cast<off_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
}

void saveHundredRows(benchmark::State& state, off_t initialSize) {
  const jactomat::testing::TempFolder folder;
  const auto file = folder.path() / "jact.txt";
  makeSaveFile(file, initialSize);
  const std::string banner = jactomat::saveFileBanner("jactomat.example.org", 2026);
  const std::vector<std::string> rows(kRows, " Le jact assisté par ordinateur, c'est l'avenir du discours moderne.");
  for (auto _ : state) {
    jactomat::appendToSaveFile(folder.path(), rows, banner);
    state.PauseTiming();
    if (::truncate(file.c_str(), initialSize) != 0) std::abort();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}

// Prints the figures as usual, and keeps each benchmark's median time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* name : {kEmptyName, kLargeName}) {
    const off_t size = name == kEmptyName ? 0 : kLargeFileSize;
    benchmark::RegisterBenchmark(name, saveHundredRows, size)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
  }
  // The time of a sync swings with whatever else the disk is doing: the two benchmarks take turns, so
  // both see the same conditions, and the ratio is that of their medians.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  if (reporter.times.count(kEmptyName) != 0 && reporter.times.count(kLargeName) != 0) {
    const double ratio = reporter.times[kLargeName] / reporter.times[kEmptyName];
    std::cout << "save of " << kRows << " rows to a 10 MB jact.txt / to an empty one: " << std::fixed
              << std::setprecision(2) << ratio << "x (goal: at most 2x)" << std::endl;
  }
  return 0;
}
