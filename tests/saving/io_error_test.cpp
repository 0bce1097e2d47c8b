// SPDX-License-Identifier: GPL-3.0-or-later
#include "saving/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace jactomat {
namespace {

// Checks how system error numbers become the program's own codes and French messages. A table
// drives one parameterised test, in which each row gives an errno value with the code and text
// expected from IoError::fromSystemError. A second test builds errors directly from codes,
// including one without wording of its own, which falls back to "Erreur E/S" and its number.
struct SystemErrorCase {
  int systemError;
  int code;
  const char* message;
};

// GoogleTest finds this through the argument's type, so it must stay in the namespace of
// SystemErrorCase; without it, failures would show the case as raw bytes.
void PrintTo(const SystemErrorCase& c, std::ostream* out) { *out << "errno " << c.systemError; }

class SystemErrors : public ::testing::TestWithParam<SystemErrorCase> {};

TEST_P(SystemErrors, MapOntoTheCodeThatMeansTheSame) {
  const IoError error = IoError::fromSystemError(GetParam().systemError);
  EXPECT_EQ(error.code(), GetParam().code);
  // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
  EXPECT_STREQ(error.what(), GetParam().message);
}

// Several errno values may share a code, as EACCES and EROFS share 5, but the code alone does not
// settle the text: EIO also gives 5, with another message.
INSTANTIATE_TEST_SUITE_P(
    Table, SystemErrors,
    ::testing::Values(SystemErrorCase{ENOENT, 2, "Fichier introuvable"},
                      SystemErrorCase{ENOTDIR, 3, "Nom de fichier incorrect"},
                      SystemErrorCase{ENAMETOOLONG, 3, "Nom de fichier incorrect"},
                      SystemErrorCase{EMFILE, 4, "Trop de fichiers ouverts"},
                      SystemErrorCase{ENFILE, 4, "Trop de fichiers ouverts"},
                      SystemErrorCase{EACCES, 5, "Accès au fichier refusé"},
                      SystemErrorCase{EPERM, 5, "Accès au fichier refusé"},
                      SystemErrorCase{EROFS, 5, "Accès au fichier refusé"},
                      SystemErrorCase{EISDIR, 5, "Accès au fichier refusé"},
                      SystemErrorCase{ENOSPC, 112, "Erreur E/S 112"},
                      SystemErrorCase{EDQUOT, 112, "Erreur E/S 112"},
                      SystemErrorCase{EFBIG, EFBIG, "Erreur E/S 27"},
                      // An unmapped number equal to a code of the table keeps its number in the text.
                      SystemErrorCase{EIO, 5, "Erreur E/S 5"},
                      SystemErrorCase{EINTR, 4, "Erreur E/S 4"}));

TEST(IoError, CodesOfTheirOwnShowTheirMessage) {
  EXPECT_STREQ(IoError(100).what(), "Lecture au-delà de la fin de fichier");
  EXPECT_STREQ(IoError(101).what(), "Disque plein");
  EXPECT_STREQ(IoError(106).what(), "Saisie numérique incorrecte");
  // Code 32 shows the numbered fallback, unlike 100, 101 and 106 above.
  EXPECT_STREQ(IoError(kSharingViolationCode).what(), "Erreur E/S 32");
  EXPECT_EQ(IoError(kSharingViolationCode).code(), 32);
}

}  // namespace
}  // namespace jactomat
