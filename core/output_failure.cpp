// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output_failure.h"

#include <cerrno>

namespace jactomat {

// Gives a full disk or quota, a closed pipe and an oversized file their own phrase; another error
// shows its number, and 0 counts as unknown.
std::string outputFailure(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "plus de place sur le disque";
    case EPIPE:
      return "la sortie a été fermée avant la fin";
    case EFBIG:
      return "fichier trop grand";
    default:
      return error != 0 ? "erreur " + std::to_string(error) : std::string("erreur inconnue");
  }
}

}  // namespace jactomat
