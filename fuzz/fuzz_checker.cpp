// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the phrase-file checker: findings, advice on joints (the same whether the
// fragments are put in classes on the walk or read again), the summary's count and what it prints.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/big_count.h"
#include "checker/joint_advice.h"
#include "checker/phrase_check.h"
#include "core/phrase_report.h"
#include "checker/terminal_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jactomat;
  const PhraseReport file(std::string(reinterpret_cast<const char*>(data), size));
  const CheckResult result = checkPhraseFile(file);
  std::uint32_t previousLine = 0;
  for (const FindingLog::Entry& entry : result.findings.entries()) {
    const Finding& finding = entry.finding;
    (void)printable(finding.message);
    if (finding.line < previousLine) __builtin_trap();  // findings come in line order
    previousLine = finding.line;
  }
  // Put in classes on the walk or read again afterwards, the fragments give the same advice.
  std::vector<Finding> advice;
  adviseOnJoints(file, [&](const Finding& finding) {
    if (finding.kind != Finding::Kind::advice || finding.line == 0) __builtin_trap();
    (void)printable(finding.message);
    advice.push_back(finding);
  });
  std::size_t again = 0;
  adviseOnJoints(
      file,
      [&](const Finding& finding) {
        if (again >= advice.size() || finding.line != advice[again].line || finding.message != advice[again].message) {
          __builtin_trap();
        }
        ++again;
      },
      0);
  if (again != advice.size()) __builtin_trap();
  if (result.textCount.toDecimal().empty()) __builtin_trap();
  (void)printable(file.shown(file.bytes()));
  return 0;
}
