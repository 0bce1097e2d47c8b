// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/check_command.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>

#include "core/file_lookup.h"
#include "core/output_failure.h"
#include "core/ini_document.h"
#include "core/names.h"
#include "core/phrase_source.h"
#include "core/text_encoding.h"
#include "core/text_generator.h"
#include "core/whole_file.h"
#include "advice/joint_advice.h"
#include "checker/check_report.h"
#include "checker/command_line.h"
#include "checker/phrase_check.h"
#include "grammar/grammar_check.h"
#include "report/terminal_text.h"

#ifndef JACTOMAT_VERSION
// Runs the whole command in one pass: the arguments are parsed, the file is located and read, and
// then it is either checked and reported on or used to draw texts. Help, version and a bad command
// line return before any file is touched. Reading failures come back as values inside WholeFile,
// while exhausted memory and an unavailable grammar checker arrive as exceptions, and
// runCheckCommand turns both into a message on err and a status. The output is flushed before the
// status is returned, since a failed write replaces that status.
#define JACTOMAT_VERSION "inconnue"
#endif

namespace jactomat {
namespace {

constexpr std::string_view kProgram = "jactomat-check";

std::string openError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "fichier introuvable";
    case EACCES:
    case EPERM:
      return "lecture non autorisée";
    default:
      return "lecture impossible (erreur " + std::to_string(error) + ")";
  }
}

// Why the file cannot be read, or an empty string when it was.
std::string readFailure(const WholeFile& file) {
  // A file that opened but could not be read shares the wording of one that did not open, both
  // being explained by the saved error number.
  switch (file.failure) {
    case WholeFile::Failure::none: return {};
    case WholeFile::Failure::cannotOpen:
    case WholeFile::Failure::cannotRead: return openError(file.error);
    case WholeFile::Failure::notRegular: return "ce n'est pas un fichier ordinaire";
    case WholeFile::Failure::tooLarge:
      return "fichier de 4 Gio ou plus : le programme le lit comme un fichier sans section";
  }
  return {};
}

// Texts drawn as the window draws them from the file as read: the sections counted first, then the
// first text seeded from the clock as a click seeds it, the next ones following in the same sequence.
// Stops at the first text that cannot be written.
void printTexts(std::ostream& out, std::string bytes, std::uint64_t count, const Clock& clock) {
  // Hands the generator the same parsed document at each call, so one run draws all its texts from
  // a single reading of the file.
  struct ReadOnce final : PhraseSource {
    std::shared_ptr<const IniDocument> version;
    std::shared_ptr<const IniDocument> current() override { return version; }
  } file;
  file.version = std::make_shared<const IniDocument>(IniDocument::parse(std::move(bytes)));
  TextGenerator generator(file, clock);
  const std::int32_t sections = generator.countSections();
  // With a count of 3, generateText makes the first text and continueText the other two; a count
  // of 0 prints nothing. Testing `out` keeps a huge count from running on after the output has
  // failed.
  for (std::uint64_t i = 0; i < count && out; ++i) {
    out << printable(i == 0 ? generator.generateText(sections) : generator.continueText(sections)) << '\n';
  }
}

// Checks the file or draws its texts; the exit status.
int checkOrDraw(const CheckOptions& options, const std::string& shownName, WholeFile& content,
                const CommandContext& context) {
  if (options.texts) {
    // The bytes are moved out, here or in the parse below, so `content` must not be used for its
    // text afterwards. Drawing judges nothing, hence the fixed status.
    printTexts(context.out, std::move(content.bytes), *options.texts, context.clock);
    return kNothingWrong;
  }
  std::optional<GrammarLink> grammalecte;
  if (options.grammar) grammalecte.emplace(context.grammar.program);  // before anything is said
  const IniDocument file = IniDocument::parse(std::move(content.bytes));
  // The check has to come first: the advice and the grammar check both take its textCount. Nothing
  // is printed until all three are done, so an exception from any of them leaves no partial
  // report.
  CheckReport report{checkPhraseFile(file, context.limits), {}, {}};
  if (options.advice) {
    adviseOnJoints(file, report.check.textCount, [&](Finding finding) { report.advice.push_back(std::move(finding)); });
  }
  if (grammalecte) {
    report.grammar = checkGrammar(file, report.check.textCount, *grammalecte, options.grammarTexts, context.grammar,
                                  *context.system, context.err);
  }
  printReport(context.out, printable(shownName), report);
  // Only the check decides the status; advice and grammar findings leave it at 0.
  return report.check.hasProblems() ? kProblemsFound : kNothingWrong;
}

}  // namespace

int runCheckCommand(const std::vector<std::string>& arguments, const CommandContext& context) {
  CheckOptions options;
  try {
    options = parseArguments(arguments);
  } catch (const UsageError& error) {
    context.err << kProgram << " : " << error.message << "\nEssayez « " << kProgram << " --help ».\n";
    return kWrongCommandLine;
  }
  if (options.help) {
    context.out << kCheckHelp;
    return kNothingWrong;
  }
  if (options.version) {
    context.out << kProgram << " (Jactomat Universel) " << JACTOMAT_VERSION << '\n';
    return kNothingWrong;
  }

  std::filesystem::path path;
  std::string shownName;
  if (options.file) {
    // An absolute file name replaces the working folder here, and an empty working folder leaves
    // the name as it is. Messages show the name as typed, not the joined path.
    path = context.workingFolder / *options.file;
    shownName = *options.file;
  } else {
    path = findIgnoringCase(context.workingFolder, kPhraseFileName);
    shownName = path.filename().string();
  }

  try {
    WholeFile content = readWholeFile(path, *context.system);
    if (const std::string failure = readFailure(content); !failure.empty()) {
      context.err << kProgram << " : " << printable(shownName) << " : " << failure << '\n';
      return kCannotRead;
    }
    // Cleared so that an error number left by earlier calls is not given as the reason for a
    // failed write.
    errno = 0;
    const int status = checkOrDraw(options, shownName, content, context);
    // Stream failure is sticky, so this also catches a write that failed midway through the
    // report. errno is copied at once because writing to err may change it.
    if (!context.out.flush()) {
      const int error = errno;
      context.err << kProgram << " : écriture impossible sur la sortie : " << outputFailure(error) << '\n';
      return kCannotWrite;
    }
    return status;
  } catch (const std::bad_alloc&) {
    context.err << kProgram << " : mémoire insuffisante pour lire " << printable(shownName) << '\n';
    return kCannotRead;
  } catch (const GrammarUnavailable& error) {
    context.err << kProgram << " : " << error.what() << '\n';
    return kCannotRead;
  }
}

}  // namespace jactomat
