// SPDX-License-Identifier: GPL-3.0-or-later
#include "author_site.h"

namespace jactomat {

// Builds the address from the host and the page from the address, so one setting changes all.
std::string authorHost() { return JACTOMAT_AUTHOR_HOST; }

std::string authorAddress() { return "http://" + authorHost(); }

std::string authorPage() { return authorAddress() + "/hello.html"; }

}  // namespace jactomat
