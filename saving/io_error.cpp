// SPDX-License-Identifier: GPL-3.0-or-later
#include "io_error.h"

#include <cerrno>
#include <optional>

namespace jactomat {
namespace {

std::optional<int> codeForSystemError(int systemError) {
  switch (systemError) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case ENOSPC:
    case EDQUOT:
      return kDiskFullCode;
    default:
      return std::nullopt;
  }
}

std::string genericMessage(int code) { return "Erreur E/S " + std::to_string(code); }

}  // namespace

std::string ioErrorMessage(int code) {
  switch (code) {
    case 2:
      return "Fichier introuvable";
    case 3:
      return "Nom de fichier incorrect";
    case 4:
      return "Trop de fichiers ouverts";
    case 5:
      return "Accès au fichier refusé";
    case 100:
      return "Lecture au-delà de la fin de fichier";
    case 101:
      return "Disque plein";
    case 106:
      return "Saisie numérique incorrecte";
    default:
      return genericMessage(code);
  }
}

IoError::IoError(int code) : IoError(code, ioErrorMessage(code)) {}

IoError::IoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

IoError IoError::fromSystemError(int systemError) {
  if (const auto code = codeForSystemError(systemError)) return IoError(*code);
  // A number without a code of its own may still equal one of the table's codes (EIO is 5): it is
  // shown as a number, never as that code's message.
  return IoError(systemError, genericMessage(systemError));
}

}  // namespace jactomat
