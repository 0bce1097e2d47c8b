// SPDX-License-Identifier: GPL-3.0-or-later
#include "grammar/grammar_setup.h"

#include <unistd.h>

#ifndef JACTOMAT_PYTHON
#define JACTOMAT_PYTHON "/usr/bin/python3"
#endif
#ifndef JACTOMAT_GRAMMAR_MODULE_FROM_PROGRAM
// Taken from the program's folder, not the current one: a program in /usr/bin gets
// /usr/share/jactomat/grammar_server.py.
#define JACTOMAT_GRAMMAR_MODULE_FROM_PROGRAM "../share/jactomat/grammar_server.py"
#endif
#ifndef JACTOMAT_GRAMMAR_MODULE_INSTALLED
#define JACTOMAT_GRAMMAR_MODULE_INSTALLED "/usr/share/jactomat/grammar_server.py"
#endif

namespace jactomat {
namespace {

// The folder of this program, when the system tells it.
std::optional<std::filesystem::path> programFolder() {
  // With an error code, an unreadable link gives no folder instead of throwing.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) return std::nullopt;
  return program.parent_path();
}

}  // namespace

std::filesystem::path grammarModuleFor(const std::optional<std::filesystem::path>& programFolder) {
  if (!programFolder || !programFolder->is_absolute()) return JACTOMAT_GRAMMAR_MODULE_INSTALLED;
  std::error_code error;
  // Resolves the ".." in the text of the path alone, without reading the disk.
  const std::filesystem::path installed = (*programFolder / JACTOMAT_GRAMMAR_MODULE_FROM_PROGRAM).lexically_normal();
  const std::filesystem::path built = *programFolder / "grammar_server.py";
  // The module beside the program is taken only when the installed one is not found and it is
  // there itself. With neither, the installed path is still returned, so a caller can get a path
  // where no file exists.
  return !std::filesystem::exists(installed, error) && std::filesystem::exists(built, error) ? built : installed;
}

GrammarSetup GrammarSetup::forThisProgram() {
  GrammarSetup setup;
  setup.program.interpreter = JACTOMAT_PYTHON;
  setup.program.module = grammarModuleFor(programFolder());
  setup.showProgress = isatty(STDERR_FILENO) == 1;
  return setup;
}

}  // namespace jactomat
