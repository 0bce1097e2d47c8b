// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report of a check: everything the check, the advice on joints and the grammar check say of a phrase
// file, made before any of it is printed, and its printing.
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "checker/phrase_check.h"
#include "report/finding.h"
#include "report/finding_log.h"

namespace jactomat {

struct CheckReport {
  CheckResult check;                  // the findings and the summary
  std::vector<Finding> advice;        // on joints, from the start of the text to its end; none without advice
  std::optional<FindingLog> grammar;  // with --grammar
};

// The findings in line order, then the advice on joints, then the grammar check's findings in line
// order, then the summary; each finding as "name:line: message", the file named `shownName` (printable).
void printReport(std::ostream& out, std::string_view shownName, const CheckReport& report);

}  // namespace jactomat
