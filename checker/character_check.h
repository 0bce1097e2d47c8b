// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the checker says about the characters of a phrase file: the encoding the program reads it in, a
// byte-order mark, and characters that look mis-encoded or are control characters.
#include "finding_log.h"
#include "core/phrase_report.h"

namespace jactomat {

// Appends the findings about characters. Comment lines are not looked at: they are never shown.
void checkCharacters(const PhraseReport& file, FindingLog& findings);

}  // namespace jactomat
