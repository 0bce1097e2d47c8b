// SPDX-License-Identifier: GPL-3.0-or-later
// The phrase file spelled "Jactomat.ini", as the help writes it, in a folder of 100,000 entries: how many
// times one text of 100 sections lists the folder, and how long the text takes, for the program's reader
// (which remembers the name found while the folder does not change) and for the same reader looking the
// name up afresh at every text.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/file_lookup.h"
#include "core/names.h"
#include "core/phrase_file.h"
#include "tests/support/scripted_system_calls.h"
#include "tests/support/temp_folder.h"
#include "core/text_generator.h"

namespace {

using jactomat::IniDocument;
using jactomat::PhraseSource;
using jactomat::PhraseFile;
using jactomat::SystemCalls;

// The reader without its memory of the name: a lookup of the file (a listing of the folder) at every text.
class LookingUpEveryText final : public PhraseSource {
 public:
  LookingUpEveryText(const std::filesystem::path& folder, SystemCalls& system)
      : exact_(folder / jactomat::kPhraseFileName), system_(system), file_(folder, system) {}
  std::shared_ptr<const IniDocument> current() override {
    jactomat::findFile(exact_, system_);
    return file_.current();
  }

 private:
  std::filesystem::path exact_;
  SystemCalls& system_;
  PhraseFile file_;
};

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
  // Let the folder's last change fall behind the clock's tick, as for a folder not being written.
  ::usleep(100'000);

  const Figures before = measure<LookingUpEveryText>(folder.path(), 3);
  const Figures after = measure<PhraseFile>(folder.path(), 200);
  std::printf("\"Jactomat.ini\" among 100,000 entries, one text of 100 sections:\n");
  std::printf("  looked up at every text:      %8.1f listings of the folder, %9.2f ms a text\n", before.listingsPerText,
              before.millisecondsPerText);
  std::printf("  the program's reader:         %8.1f listings of the folder, %9.2f ms a text\n", after.listingsPerText,
              after.millisecondsPerText);
  std::printf("no listing while the folder does not change: %s\n", after.listingsPerText == 0 ? "met" : "MISSED");
  return after.listingsPerText == 0 ? 0 : 1;
}
