// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an error message is finished in its box: a "." is appended when the message is not empty and its
// last character's Windows-1252 code, taken as an unsigned byte, is greater than that of "." (so
// "Erreur" and "illisible" get one, "Fini." and "Attention !" do not, and an accented letter or a
// character Windows-1252 cannot hold does).
#include <string>
#include <string_view>

namespace jactomat {

// Takes and gives UTF-8.
std::string withClosingPeriod(std::string_view message);

}  // namespace jactomat
