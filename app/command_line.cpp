// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "core/output_failure.h"

#ifndef JACTOMAT_VERSION
// Has to be a string literal, since it is joined to its neighbours at compile time.
#define JACTOMAT_VERSION "inconnue"
#endif

namespace jactomat {
namespace {

// Answers the terminal options in two steps: terminalAnswer chooses the text without printing it,
// and printTerminalAnswer writes that text to a descriptor and gives the exit status. An empty
// optional from the first step means there is nothing to print.
constexpr std::string_view kHelp =
    "Usage : jactomat [--help | --version]\n"
    "Le Jactomat Universel fabrique des textes au hasard : il prend un morceau de phrase\n"
    "dans chaque section numérotée d'un fichier de phrases et les met bout à bout.\n"
    "\n"
    "Il ouvre sa fenêtre et travaille dans le dossier courant : il y lit le fichier de\n"
    "phrases jactomat.ini et ajoute au fichier jact.txt les textes copiés.\n"
    "Le bouton d'aide de la fenêtre explique comment écrire son propre fichier de\n"
    "phrases ; jactomat-check dit ce que le programme en fera.\n"
    "Lancé depuis le menu du bureau, il travaille dans le dossier Jactomat des\n"
    "documents (en général ~/Documents/Jactomat).\n"
    "\n"
    "Options :\n"
    "  --help        affiche cette aide\n"
    "  --version     affiche la version\n"
    "Les autres arguments sont ignorés.\n"
    "\n"
    "Code de sortie : 0 quand la fenêtre est fermée, 1 quand elle ne peut pas s'ouvrir.\n"
    "Voir aussi : man jactomat, jactomat-check --help.\n";

}  // namespace

std::optional<std::string> terminalAnswer(const std::vector<std::string>& arguments) {
  // Without a "--" this is the end of the list and all of it is searched; with "--" first, the
  // searched range is empty and a later --help is not seen.
  const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
  const auto given = [&](std::string_view option) { return std::find(arguments.begin(), optionsEnd, option) != optionsEnd; };
  if (given("--help")) return std::string(kHelp);
  if (given("--version")) return std::string("jactomat (Jactomat Universel) " JACTOMAT_VERSION "\n");
  return std::nullopt;
}

int printTerminalAnswer(const std::string& answer, int fd) {
  // One write may take only part of the text, for instance 4096 of 5000 bytes; the view then keeps
  // the 904 still to send.
  std::string_view rest = answer;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    // A signal arrived before anything was written, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A result of 0 sets no errno, so EIO is reported in its place.
      const std::string line = "jactomat : écriture impossible sur la sortie : " + outputFailure(written < 0 ? errno : EIO) + "\n";
      (void)!::write(STDERR_FILENO, line.data(), line.size());
      return 1;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace jactomat
