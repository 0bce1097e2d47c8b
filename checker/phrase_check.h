#pragma once
// What the program will do with a phrase file, line by line: sections never reached, fragments never
// picked, duplicates, ignored lines, cut values, the file's encoding; and the summary: sections used,
// fragments per section and the number of texts the file can make.
#include <cstdint>
#include <vector>

#include "big_count.h"
#include "finding.h"
#include "phrase_report.h"

namespace jactomat {

struct CheckResult {
  std::vector<Finding> findings;              // in line order
  std::vector<std::uint32_t> fragmentCounts;  // of "Section 1", "Section 2", ... that the program uses
  BigCount textCount;                         // product of the section sizes ("erreur" counting as one)

  bool hasProblems() const;
};

CheckResult checkPhraseFile(const PhraseReport& file);

}  // namespace jactomat
