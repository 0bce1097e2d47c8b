// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one of the generated phrase files, for the scripts that need one.
// Usage: write_phrase_file fragments|joints|french SECTIONS FRAGMENTS FILE
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

#include "generated_phrase_files.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: write_phrase_file fragments|joints|french SECTIONS FRAGMENTS FILE\n";
    return 2;
  }
  const std::string_view kind = argv[1];
  const int sections = std::atoi(argv[2]);
  const int fragments = std::atoi(argv[3]);
  std::ofstream out(argv[4], std::ios::binary);
  if (kind == "fragments") {
    jactomat::testing::writeSectionsOfFragments(out, sections, fragments);
  } else if (kind == "joints") {
    jactomat::testing::writeEveryJointShape(out, sections, fragments);
  } else if (kind == "french") {
    jactomat::testing::writeFrenchProse(out, sections, fragments);
  } else {
    std::cerr << "write_phrase_file: unknown kind " << kind << '\n';
    return 2;
  }
  out.close();
  return out ? 0 : 1;
}
