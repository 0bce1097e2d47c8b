// SPDX-License-Identifier: GPL-3.0-or-later
// What reading the text box's rows costs for a save when the box holds a huge text that it has shown
// only the top of: every paragraph out of view is laid out at the box's width first. Measured in the
// real window on the offscreen platform; the figure to watch is the lines laid out per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QStringList>

#include <filesystem>
#include <string>

#include "generateur/displayed_rows.h"
#include "generateur/frm_main.h"

namespace {

// A text of `lines` lines of about 100 characters, each shown over two rows.
QString manyLines(int lines) {
  const QString line = QStringLiteral(
      "Une ligne assez longue pour que la bo\u00EEte la coupe en deux rang\u00E9es, comme un texte coll\u00E9 l\u00E0.");
  QStringList text;
  for (int i = 0; i < lines; ++i) text << line;
  return text.join(u'\n');
}

class BenchWindow {
 public:
  BenchWindow() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jactomat-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    window_ = new jactomat::TfrmMain({folder_,
                                      [] { return 0u; },
                                      [](const QUrl&, QObject*, jactomat::LateFailure) { return true; },
                                      [] { return 2026; },
                                      {}});
    window_->show();
    QApplication::processEvents();
  }
  ~BenchWindow() {
    delete window_;
    std::filesystem::remove_all(folder_);
  }
  QPlainTextEdit& box() { return *window_->mmoJact; }

 private:
  std::filesystem::path folder_;
  jactomat::TfrmMain* window_ = nullptr;
};

void DisplayedRowsOfManyLines(benchmark::State& state) {
  BenchWindow window;
  const int lines = static_cast<int>(state.range(0));
  const QString text = manyLines(lines);
  for (auto _ : state) {
    state.PauseTiming();
    window.box().setPlainText(text);
    state.ResumeTiming();
    benchmark::DoNotOptimize(jactomat::displayedRows(window.box()));
  }
  state.counters["lines"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(DisplayedRowsOfManyLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
