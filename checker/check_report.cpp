// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/check_report.h"

#include <cstdint>
#include <string>

#include "core/names.h"
#include "core/text_encoding.h"
#include "report/wording.h"

namespace jactomat {
namespace {

// Prints a finished CheckReport and computes nothing new about the phrase file. Findings go out
// first, through two local helpers that share the stream and the file name, and the advice and
// note totals gathered on the way feed the closing line. The summary then lists encoding,
// sections, possible texts and totals. Plurals follow French usage, where 0 and 1 are singular and
// the "s" starts at 2.
std::string countOf(std::uint64_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count > 1 ? "s" : "");
}

}  // namespace

void printReport(std::ostream& out, std::string_view shownName, const CheckReport& report) {
  const CheckResult& result = report.check;
  const auto print = [&](const Finding& finding) {
    out << shownName << ':' << finding.line << ": ";
    if (finding.kind == Finding::Kind::note) out << "remarque : ";
    if (finding.kind == Finding::Kind::advice) out << "conseil : ";
    out << finding.message << '\n';
  };
  const auto printLog = [&](const FindingLog& log) {
    for (const FindingLog::Entry& entry : log.entries()) {
      print(entry.finding);
      if (entry.leftOut != 0) {
        out << shownName << ": … et " << groupedDigits(entry.leftOut)
            << (entry.leftOut > 1 ? " autres lignes du même genre" : " autre ligne du même genre");
        if (entry.leftOut > 1) {
          out << " (lignes " << entry.firstLeftOutLine << " à " << entry.lastLine << ")\n";
        } else {
          out << " (ligne " << entry.lastLine << ")\n";
        }
      }
    }
  };
  printLog(result.findings);
  for (const Finding& finding : report.advice) print(finding);
  std::uint64_t adviceCount = report.advice.size();
  // count() includes the findings left out of the listing, so the totals can exceed the lines
  // printed.
  std::uint64_t notes = result.findings.count(Finding::Kind::note);
  if (report.grammar) {
    printLog(*report.grammar);
    adviceCount += report.grammar->count(Finding::Kind::advice);
    notes += report.grammar->count(Finding::Kind::note);
  }

  out << "Encodage supposé : ";
  // Tested before the encoding, because pure ASCII reads the same in either one and naming one
  // would mislead.
  if (result.ascii) {
    out << "ASCII (identique en Windows-1252 et en UTF-8)\n";
  } else {
    out << (result.encoding == TextEncoding::utf8 ? "UTF-8\n" : "Windows-1252\n");
  }
  out << "Sections utilisées : " << result.sectionCount;
  if (result.sectionCount == 0) out << " (le texte est toujours vide)";
  out << '\n';
  // Index 0 is section 1. Sections beyond those listed here are only summed up in the line after
  // the loop.
  for (std::size_t i = 0; i < result.fragmentCounts.size() && out; ++i) {
    const std::uint32_t count = result.fragmentCounts[i];
    out << "  " << sectionName(static_cast<long long>(i + 1)) << " : ";
    if (count == 0) {
      out << "aucun fragment (partie « " << kMissingFragment << " »)\n";
    } else {
      out << countOf(count, "fragment") << '\n';
    }
  }
  if (result.otherSections != 0) {
    out << "  … et " << groupedDigits(result.otherSections)
        << (result.otherSections > 1 ? " autres sections : " : " autre section : ") << groupedDigits(result.otherFragments)
        << (result.otherFragments > 1 ? " fragments" : " fragment") << " en tout";
    if (result.otherSectionsWithoutFragments != 0) {
      out << ", " << groupedDigits(result.otherSectionsWithoutFragments) << " sans aucun fragment (partie « " << kMissingFragment
          << " »)";
    }
    out << '\n';
  }
  out << "Textes possibles : " << result.textCount.toDecimal() << '\n';
  // Problems come from the check alone; the grammar log adds only to notes and advice. Two
  // problems, one note and no advice give "Bilan : 2 problèmes, 1 remarque".
  const std::uint64_t problems = result.findings.count(Finding::Kind::problem);
  out << "Bilan : " << (problems == 0 ? std::string("aucun problème") : countOf(problems, "problème"));
  if (notes != 0) out << ", " << countOf(notes, "remarque");
  if (adviceCount != 0) out << ", " << countOf(adviceCount, "conseil");
  out << '\n';
}

}  // namespace jactomat
