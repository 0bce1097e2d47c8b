// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Large phrase files written line by line for the benchmarks, so that no copy of a large file stays in
// memory: the benchmark file of sections of fragments, and hostile files of a given size.
#include <ostream>

namespace jactomat::testing {

// `sections` sections of `fragments` fragments of about 60 bytes, in Windows-1252 with Windows line ends.
void writeSectionsOfFragments(std::ostream& out, int sections, int fragments);

// One used section, then keys that are never read ("x=") up to about `bytes` bytes.
void writeKeysNeverRead(std::ostream& out, long long bytes);

// Sections "Section 1", "Section 2", ... without any key, up to about `bytes` bytes.
void writeSectionsWithoutKeys(std::ostream& out, long long bytes);

}  // namespace jactomat::testing
