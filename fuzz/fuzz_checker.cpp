// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the phrase-file checker: findings, advice on joints, the summary's count and
// what it prints.
#include <cstddef>
#include <cstdint>
#include <string>

#include "advice/joint_advice.h"
#include "checker/phrase_check.h"
#include "report/terminal_text.h"
#include "core/big_count.h"
#include "core/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jactomat;
  const IniDocument file = IniDocument::parse(std::string(reinterpret_cast<const char*>(data), size));
  const CheckResult result = checkPhraseFile(file);
  std::uint32_t previousLine = 0;
  for (const FindingLog::Entry& entry : result.findings.entries()) {
    const Finding& finding = entry.finding;
    (void)printable(finding.message);
    if (finding.line < previousLine) __builtin_trap();  // findings come in line order
    previousLine = finding.line;
  }
  // The same findings when the names are told apart a few at a time, over many passes.
  const CheckResult tight = checkPhraseFile(file, {FindingLog::kKeptPerGenre, 2});
  const auto all = result.findings.entries();
  const auto again = tight.findings.entries();
  if (all.size() != again.size()) __builtin_trap();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].finding.line != again[i].finding.line || all[i].finding.message != again[i].finding.message) __builtin_trap();
  }
  adviseOnJoints(file, result.textCount, [&](const Finding& finding) {
    if (finding.kind != Finding::Kind::advice || finding.line == 0) __builtin_trap();
    (void)printable(finding.message);
  });
  if (result.textCount.toDecimal().empty()) __builtin_trap();
  if (result.fragmentCounts.size() + result.otherSections != result.sectionCount) __builtin_trap();
  (void)printable(file.shown(file.bytes()));
  return 0;
}
