// SPDX-License-Identifier: GPL-3.0-or-later
// The phrase file spelled "Jactomat.ini", as the Windows help wrote it, in a folder of 100,000 entries: how many
// times one text of 100 sections lists the folder, and how long the text takes. The reader looks the name
// up afresh at every part of the text; no goal: the figure tells what a very crowded folder costs.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/names.h"
#include "core/phrase_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"
#include "core/text_generator.h"

namespace {

using jactomat::PhraseFile;

struct Figures {
  double listingsPerText = 0;
  double millisecondsPerText = 0;
};

template <typename Reader>
Figures measure(const std::filesystem::path& folder, int texts) {
  jactomat::testing::ScriptedSystemCalls calls;
  long long listings = 0;
  calls.onOpendir = [&](const char* path) {
    ++listings;
    return jactomat::realSystemCalls().opendir(path);
  };
  Reader file(folder, calls);
  jactomat::TextGenerator generator(file, [] { return 43'200'000u; });
  const int sections = generator.countSections();
  generator.generateText(sections);  // the file read once, as at start-up
  listings = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < texts; ++i) generator.generateText(sections);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {static_cast<double>(listings) / texts, seconds * 1e3 / texts};
}

}  // namespace

int main() {
  const jactomat::testing::TempFolder folder;
  for (int i = 0; i < 100'000; ++i) {
    const std::string name = (folder / ("entree-" + std::to_string(i))).string();
    ::close(::open(name.c_str(), O_WRONLY | O_CREAT, 0644));
  }
  {
    std::ofstream out(folder / "Jactomat.ini", std::ios::binary);
    for (int s = 1; s <= 100; ++s) {
      out << "[Section " << s << "]\r\n";
      for (int k = 1; k <= 5; ++k) out << 'p' << k << "=fragment " << k << "\r\n";
    }
  }

  const Figures figures = measure<PhraseFile>(folder.path(), 3);
  std::printf("\"Jactomat.ini\" among 100,000 entries, one text of 100 sections:\n");
  std::printf("  the program's reader: %8.1f listings of the folder, %9.2f ms a text\n", figures.listingsPerText,
              figures.millisecondsPerText);
  return 0;
}
