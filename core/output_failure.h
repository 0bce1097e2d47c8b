// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a program's output (a report, an answer to --help) could not be written, told in French from the
// system's error number: the line both programs print on their error output then.
#include <string>

namespace jactomat {

std::string outputFailure(int error);

}  // namespace jactomat
