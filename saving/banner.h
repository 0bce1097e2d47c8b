// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The banner at the top of a new save file: 19 lines framed in asterisks that name the program, its
// author, the rights notice and the author's web address.
#include <string>
#include <string_view>

namespace jactomat {

// The year the rights notice starts from.
inline constexpr int kFirstRightsYear = 2026;

// The banner as Windows-1252 bytes, every line ending with CR LF. `host` is the author's web site (the
// address line reads "http://<host>/"); `year` is the last year of the rights notice ("© 2026" or
// "© 2026-<year>"). A content wider than its frame moves left, then goes on over further framed lines.
std::string saveFileBanner(std::string_view host, int year);

}  // namespace jactomat
