// SPDX-License-Identifier: GPL-3.0-or-later
#include "generated_phrase_files.h"

#include <string>

namespace jactomat::testing {

void writeSectionsOfFragments(std::ostream& out, int sections, int fragments) {
  for (int s = 1; s <= sections; ++s) {
    out << "[Section " << s << "]\r\n";
    for (int k = 1; k <= fragments; ++k) {
      out << 'p' << k << "=fragment num\xE9ro " << k << " de la section " << s << ", pour faire joli ici\r\n";
    }
  }
}

void writeKeysNeverRead(std::ostream& out, long long bytes) {
  out << "[Section 1]\np1=x\n";
  for (long long written = 0; written < bytes; written += 3) out << "x=\n";
}

void writeSectionsWithoutKeys(std::ostream& out, long long bytes) {
  for (long long n = 1, written = 0; written < bytes; ++n) {
    const std::string line = "[Section " + std::to_string(n) + "]\n";
    out << line;
    written += static_cast<long long>(line.size());
  }
}

}  // namespace jactomat::testing
