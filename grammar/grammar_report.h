// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grammar check's advice on the faults it traced: one line for a fault of the same fragments, or for
// the same fault at the same sections, at the first line of the fragments that cause it, with the share
// of the texts it touches, exact or estimated.
#include <cstdint>
#include <optional>
#include <vector>

#include "grammar/grammar_fragments.h"
#include "grammar/grammar_plan.h"
#include "grammar/grammar_trace.h"
#include "report/finding_log.h"

namespace jactomat {

// Adds the advice (genre kGrammar) on `faults`, found in the texts of `plan`, to `log`. `textCount`: the
// file's count of texts, when it can be read out (see readableTextCount()).
void reportGrammarFaults(const std::vector<TracedFault>& faults, const GrammarSections& sections,
                         const GrammarPlan& plan, std::optional<std::uint64_t> textCount, FindingLog& log);

}  // namespace jactomat
