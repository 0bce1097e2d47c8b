// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error a failed save raises: a numeric code and the message the user is shown for it.
#include <stdexcept>
#include <string>

namespace jactomat {

// Codes a save reports besides those of the system's own errors.
inline constexpr int kSharingViolationCode = 32;  // another program holds the file
inline constexpr int kDiskFullCode = 112;

class IoError : public std::runtime_error {
 public:
  // The error of `code`, with the message that the code stands for (ioErrorMessage).
  explicit IoError(int code);

  // The error that stands for the system's error number `systemError` (an errno value): the code that
  // means the same, or the number itself shown as "Erreur E/S <number>" when no code does.
  static IoError fromSystemError(int systemError);

  int code() const noexcept { return code_; }

 private:
  IoError(int code, const std::string& message);
  int code_;
};

// The message for `code`, in UTF-8 and without a final ".": "Fichier introuvable" (2), "Nom de fichier
// incorrect" (3), "Trop de fichiers ouverts" (4), "Accès au fichier refusé" (5), "Lecture au-delà de la
// fin de fichier" (100), "Disque plein" (101), "Saisie numérique incorrecte" (106), otherwise
// "Erreur E/S <code>".
std::string ioErrorMessage(int code);

}  // namespace jactomat
