// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the phrase-file checker: findings, advice on joints, the summary's count and
// what it prints.
#include <cstddef>
#include <cstdint>
#include <string>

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
  adviseOnJoints(file, [&](const Finding& finding) {
    if (finding.kind != Finding::Kind::advice || finding.line == 0) __builtin_trap();
    (void)printable(finding.message);
  });
  if (result.textCount.toDecimal().empty()) __builtin_trap();
  (void)printable(file.shown(file.bytes()));
  return 0;
}
