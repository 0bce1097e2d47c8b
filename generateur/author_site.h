// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The author's web site. Its host is one build setting (the CMake cache variable JACTOMAT_AUTHOR_HOST),
// shown by the window, opened by the visit button and written in the help text.
#include <string>

namespace jactomat {

std::string authorHost();
// "http://" and the host, with no "/" after it.
std::string authorAddress();
// The page the visit button opens.
std::string authorPage();

}  // namespace jactomat
