// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Large phrase files written line by line for the benchmarks and the checker's report record, so that no
// copy of a large file stays in memory: files of sections of fragments, and hostile files of a given size.
#include <ostream>

namespace jactomat::testing {

// `sections` sections of `fragments` fragments of about 60 bytes, in Windows-1252 with Windows line ends.
void writeSectionsOfFragments(std::ostream& out, int sections, int fragments);

// As large, with fragments that start and end in every way the advice on joints looks at, in turn, so that
// every rule fires at every joint: "de" and "ce" before "avoir" and "homme", "l'", "de" before "le", "les"
// and "à", blanks and empty fragments, "," and "!" at the start, " !" and "« " inside, "«" at the end,
// small letters after a full stop, and no final punctuation.
void writeEveryJointShape(std::ostream& out, int sections, int fragments);

// `sections` sections of `fragments` fragments of French prose, in UTF-8: each fragment is six to eleven
// words in a row of a text written for it, taken from a place of its own, so that every fragment starts
// and ends with a French word (or its sign) and the advice looks each one up. The same every time.
void writeFrenchProse(std::ostream& out, int sections, int fragments);

// One used section, then keys that are never read ("x=") up to about `bytes` bytes.
void writeKeysNeverRead(std::ostream& out, long long bytes);

// Sections "Section 1", "Section 2", ... without any key, up to about `bytes` bytes.
void writeSectionsWithoutKeys(std::ostream& out, long long bytes);

}  // namespace jactomat::testing
