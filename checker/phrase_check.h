// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program will do with a phrase file, line by line: sections never reached, fragments never
// picked, duplicates, ignored lines, cut values, the file's encoding; and the summary: sections used,
// fragments per section and the number of texts the file can make.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "big_count.h"
#include "finding_log.h"
#include "core/first_occurrences.h"
#include "core/phrase_report.h"

namespace jactomat {

// How much a check keeps in memory at most.
struct CheckLimits {
  std::size_t keptPerGenre = FindingLog::kKeptPerGenre;      // findings kept with their message, per genre
  std::size_t namesAtOnce = FirstOccurrences::kDefaultCapacity;  // distinct names told apart in one pass
};

struct CheckResult {
  explicit CheckResult(const PhraseReport& file, const CheckLimits& limits);

  FindingLog findings;
  std::vector<std::uint32_t> fragmentCounts;  // of "Section 1", "Section 2", ... that the program uses
  BigCount textCount;                         // product of the section sizes ("erreur" counting as one)

  bool hasProblems() const { return findings.count(Finding::Kind::problem) != 0; }
};

// `file` must outlive the result. `alsoWalking`, when given, is told all that the check's walk through the
// file tells, so that one walk serves both.
CheckResult checkPhraseFile(const PhraseReport& file, const CheckLimits& limits = {},
                            PhraseReport::Walker* alsoWalking = nullptr);

}  // namespace jactomat
