// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program will do with a phrase file, line by line: sections never reached, fragments never
// picked, duplicates, ignored lines, cut values, the file's encoding and characters; and the summary:
// sections used, fragments per section and the number of texts the file can make.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/big_count.h"
#include "core/first_occurrences.h"
#include "core/ini_document.h"
#include "core/text_encoding.h"
#include "report/finding_log.h"

namespace jactomat {

// How much a check keeps in memory at most.
struct CheckLimits {
  // Findings kept with their message, per genre; and sections named one by one in the summary.
  std::size_t keptPerGenre = FindingLog::kKeptPerGenre;
  std::size_t namesAtOnce = FirstOccurrences::kDefaultCapacity;  // distinct names told apart in one pass
};

struct CheckResult {
  explicit CheckResult(const CheckLimits& limits);

  FindingLog findings;
  std::uint32_t sectionCount = 0;             // "Section 1", "Section 2", ... that the program uses
  std::vector<std::uint32_t> fragmentCounts;  // of the first of them, at most keptPerGenre
  // Of the others: how many, their fragments, and how many of them have none.
  std::uint32_t otherSections = 0;
  std::uint64_t otherFragments = 0;
  std::uint32_t otherSectionsWithoutFragments = 0;
  BigCount textCount;  // product of the section sizes ("erreur" counting as one)
  TextEncoding encoding = TextEncoding::utf8;  // as the program reads the file
  bool ascii = true;                           // plain ASCII, which both encodings read alike

  bool hasProblems() const { return findings.count(Finding::Kind::problem) != 0; }
};

CheckResult checkPhraseFile(const IniDocument& file, const CheckLimits& limits = {});

}  // namespace jactomat
