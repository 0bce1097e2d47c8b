// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Advice on where fragments meet. A text is a space, a fragment of section 1, a space, a fragment of
// section 2, and so on, so most faults of a generated French text sit where two fragments meet: "de" then
// "avoir", "de" then "le chat", two blanks, a "!" that a row break leaves alone, a small letter after a
// full stop. Each fragment is put in classes by how it starts and how it ends (fragment_classes.h); a
// joint is read from the classes on either side of it, never pair by pair, and each rule (joint_rules.h)
// gives at most one piece of advice per joint, with the exact share of the file's texts it touches. A
// fragment that shows nothing (empty, or blanks only) lets the fragments on either side of it meet: those
// joints are read too.
#include <functional>

#include "core/big_count.h"
#include "core/ini_document.h"
#include "report/finding.h"

namespace jactomat {

// Hands each piece of advice on `file`'s joints (a finding of kind advice) to `advise`, from the start of
// the text to its end: the start of the text, then for each section the joints before it and what is
// inside its fragments, then the end of the text. Only the sections the program uses are read; a joint
// with a section that has no fragment (its part reads "erreur") is left out. `textCount` is the file's
// count of texts, of which each piece of advice tells its share.
void adviseOnJoints(const IniDocument& file, const BigCount& textCount, const std::function<void(Finding)>& advise);

}  // namespace jactomat
