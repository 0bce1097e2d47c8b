// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// jactomat-check --grammar: Grammalecte reads texts the phrase file makes (texts in which every pair of
// neighbouring fragments stands at least once, and whole texts drawn at random: grammar_plan.h), the
// faults it finds are traced to the fragments that cause them (grammar_trace.h) and told at their lines
// (grammar_report.h); then each fragment's words that Grammalecte's dictionary does not know.
#include <cstdint>
#include <ostream>

#include "core/big_count.h"
#include "core/ini_document.h"
#include "core/system_calls.h"
#include "grammar/grammar_link.h"
#include "grammar/grammar_setup.h"
#include "report/finding_log.h"

namespace jactomat {

// The findings: advice (genre "grammaire") at the first line of the fragments that cause each fault, a
// note (genre "orthographe") at each fragment line with unknown words, notes on what was left unread.
// `textCount` is the file's count of texts; `drawnTexts` texts are drawn at random; the progress is told
// on `progress`, timed by `system`'s clock. Throws GrammarUnavailable when Grammalecte stops answering.
FindingLog checkGrammar(const IniDocument& file, const BigCount& textCount, GrammarLink& grammalecte,
                        std::uint64_t drawnTexts, const GrammarSetup& setup, SystemCalls& system,
                        std::ostream& progress);

}  // namespace jactomat
