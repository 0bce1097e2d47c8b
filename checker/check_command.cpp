// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/check_command.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <new>
#include <optional>

#include "core/file_lookup.h"
#include "core/ini_document.h"
#include "core/names.h"
#include "core/phrase_source.h"
#include "core/text_encoding.h"
#include "core/text_generator.h"
#include "core/whole_file.h"
#include "advice/joint_advice.h"
#include "checker/phrase_check.h"
#include "report/terminal_text.h"
#include "report/wording.h"

#ifndef JACTOMAT_VERSION
#define JACTOMAT_VERSION "inconnue"
#endif

namespace jactomat {
namespace {

constexpr std::string_view kProgram = "jactomat-check";

constexpr std::string_view kHelp =
    "Usage : jactomat-check [--texts N] [--no-advice] [FICHIER]\n"
    "        jactomat-check --grammar [--grammar-texts N] [--no-advice] [FICHIER]\n"
    "Vérifie un fichier de phrases de Jactomat Universel et dit ce que le programme en fera.\n"
    "\n"
    "Sans FICHIER, vérifie le fichier que le programme lirait dans le dossier courant :\n"
    "jactomat.ini, ou le même nom écrit avec d'autres majuscules (Jactomat.ini).\n"
    "\n"
    "Chaque constat tient sur une ligne « fichier:ligne: message » : sections jamais\n"
    "utilisées, fragments jamais tirés, sections sans « p1 », doublons, lignes ignorées,\n"
    "fragments coupés, encodage du fichier, caractères qui semblent mal encodés.\n"
    "Viennent ensuite les conseils (« conseil : ») sur les jointures, là où un fragment\n"
    "suit le précédent : élisions et contractions manquées, blancs en trop, signes qui\n"
    "peuvent partir seuls à la ligne, majuscules et ponctuation finale ; chacun dit\n"
    "combien de textes il touche.\n"
    "Suit un résumé : sections utilisées, fragments par section et nombre de textes\n"
    "possibles.\n"
    "\n"
    "Options :\n"
    "  --texts N     n'affiche que N textes, un par ligne, tirés comme la fenêtre les tire\n"
    "                (le premier est celui que la fenêtre montrerait au même instant)\n"
    "  --no-advice   ne donne pas les conseils sur les jointures\n"
    "  --grammar     fait aussi lire par Grammalecte (paquet python3-grammalecte) des textes\n"
    "                du fichier, où chaque fragment côtoie chacun de ses voisins possibles,\n"
    "                et dit d'où vient chaque faute de grammaire (« conseil : grammaire »),\n"
    "                puis les mots que son dictionnaire ne connaît pas\n"
    "  --grammar-texts N\n"
    "                avec --grammar, lit aussi N textes tirés au hasard (200 par défaut),\n"
    "                pour les fautes qui tiennent à plus de deux fragments\n"
    "  --help        affiche cette aide\n"
    "  --version     affiche la version\n"
    "\n"
    "Code de sortie : 0 si rien n'est à corriger, 1 si des problèmes ont été trouvés,\n"
    "2 si le fichier ne peut pas être lu ou si la ligne de commande est incorrecte.\n"
    "Les remarques et les conseils ne changent pas le code de sortie.\n";

struct Options {
  bool help = false;
  bool version = false;
  bool advice = true;
  std::optional<std::uint64_t> texts;
  bool grammar = false;
  std::uint64_t grammarTexts = kDefaultGrammarTexts;
  std::optional<std::string> file;
};

struct UsageError {
  std::string message;
};

std::uint64_t parseCount(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw UsageError{"nombre de textes incorrect : " + inQuotes(text)};
  }
  return value;
}

Options parseArguments(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "--help" || argument == "-h") {
        options.help = true;
      } else if (argument == "--version") {
        options.version = true;
      } else if (argument == "--no-advice") {
        options.advice = false;
      } else if (argument == "--texts") {
        if (i + 1 == arguments.size()) throw UsageError{"il manque le nombre de textes après --texts"};
        options.texts = parseCount(arguments[++i]);
      } else if (argument.starts_with("--texts=")) {
        options.texts = parseCount(std::string_view(argument).substr(8));
      } else if (argument == "--grammar") {
        options.grammar = true;
      } else if (argument == "--grammar-texts") {
        if (i + 1 == arguments.size()) throw UsageError{"il manque le nombre de textes après --grammar-texts"};
        options.grammarTexts = parseCount(arguments[++i]);
        options.grammar = true;
      } else if (argument.starts_with("--grammar-texts=")) {
        options.grammarTexts = parseCount(std::string_view(argument).substr(16));
        options.grammar = true;
      } else {
        throw UsageError{"option inconnue : " + inQuotes(argument)};
      }
    } else if (options.file) {
      throw UsageError{"un seul fichier à la fois"};
    } else {
      options.file = argument;
    }
  }
  if (options.texts && options.grammar) throw UsageError{"--texts et --grammar ne vont pas ensemble"};
  return options;
}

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

std::string countOf(std::uint64_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count > 1 ? "s" : "");
}

// The findings in line order, then (when asked) the advice on joints as it comes, from the start of the
// text to its end, then the summary.
void printReport(std::ostream& out, std::string_view shownName, const IniDocument& file, const CheckResult& result,
                 bool advice, const FindingLog* grammar) {
  const auto print = [&](const Finding& finding) {
    out << shownName << ':' << finding.line << ": ";
    if (finding.kind == Finding::Kind::note) out << "remarque : ";
    if (finding.kind == Finding::Kind::advice) out << "conseil : ";
    out << finding.message << '\n';
  };
  const auto printLog = [&](const FindingLog& log) {
    for (const FindingLog::Entry& entry : log.entries()) {
      print(entry.finding);
      if (entry.leftOut != 0) {
        out << shownName << ": … et " << groupedDigits(entry.leftOut)
            << (entry.leftOut > 1 ? " autres lignes du même genre" : " autre ligne du même genre");
        if (entry.leftOut > 1) {
          out << " (lignes " << entry.firstLeftOutLine << " à " << entry.lastLine << ")\n";
        } else {
          out << " (ligne " << entry.lastLine << ")\n";
        }
      }
    }
  };
  printLog(result.findings);
  std::uint64_t adviceCount = 0;
  if (advice) {
    adviseOnJoints(
        file, result.textCount,
        [&](const Finding& finding) {
          print(finding);
          ++adviceCount;
        });
  }
  std::uint64_t notes = result.findings.count(Finding::Kind::note);
  if (grammar) {
    printLog(*grammar);
    adviceCount += grammar->count(Finding::Kind::advice);
    notes += grammar->count(Finding::Kind::note);
  }

  out << "Encodage supposé : ";
  if (isAscii(file.body())) {
    out << "ASCII (identique en Windows-1252 et en UTF-8)\n";
  } else {
    out << (file.encoding() == TextEncoding::utf8 ? "UTF-8\n" : "Windows-1252\n");
  }
  out << "Sections utilisées : " << result.sectionCount;
  if (result.sectionCount == 0) out << " (le texte est toujours vide)";
  out << '\n';
  for (std::size_t i = 0; i < result.fragmentCounts.size() && out; ++i) {
    const std::uint32_t count = result.fragmentCounts[i];
    out << "  " << sectionName(static_cast<long long>(i + 1)) << " : ";
    if (count == 0) {
      out << "aucun fragment (partie « " << kMissingFragment << " »)\n";
    } else {
      out << countOf(count, "fragment") << '\n';
    }
  }
  if (result.otherSections != 0) {
    out << "  … et " << groupedDigits(result.otherSections)
        << (result.otherSections > 1 ? " autres sections : " : " autre section : ") << groupedDigits(result.otherFragments)
        << (result.otherFragments > 1 ? " fragments" : " fragment") << " en tout";
    if (result.otherSectionsWithoutFragments != 0) {
      out << ", " << groupedDigits(result.otherSectionsWithoutFragments) << " sans aucun fragment (partie « " << kMissingFragment
          << " »)";
    }
    out << '\n';
  }
  out << "Textes possibles : " << result.textCount.toDecimal() << '\n';
  const std::uint64_t problems = result.findings.count(Finding::Kind::problem);
  out << "Bilan : " << (problems == 0 ? std::string("aucun problème") : countOf(problems, "problème"));
  if (notes != 0) out << ", " << countOf(notes, "remarque");
  if (adviceCount != 0) out << ", " << countOf(adviceCount, "conseil");
  out << '\n';
}

// Texts drawn as the window draws them from the file as read: the sections counted first, then the
// first text seeded from the clock as a click seeds it, the next ones following in the same sequence.
// Stops at the first text that cannot be written.
void printTexts(std::ostream& out, std::string bytes, std::uint64_t count, const Clock& clock) {
  struct ReadOnce final : PhraseSource {
    std::shared_ptr<const IniDocument> version;
    std::shared_ptr<const IniDocument> current() override { return version; }
  } file;
  file.version = std::make_shared<const IniDocument>(IniDocument::parse(std::move(bytes)));
  TextGenerator generator(file, clock);
  const std::int32_t sections = generator.countSections();
  for (std::uint64_t i = 0; i < count && out; ++i) {
    out << printable(i == 0 ? generator.generateText(sections) : generator.continueText(sections)) << '\n';
  }
}

// Why the output could not be written, from the system's error number.
std::string writeFailure(int error) {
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

// Checks the file or draws its texts; the exit status.
int checkOrDraw(const Options& options, const std::string& shownName, WholeFile& content, const CommandContext& context) {
  if (options.texts) {
    printTexts(context.out, std::move(content.bytes), *options.texts, context.clock);
    return kNothingWrong;
  }
  std::optional<GrammarLink> grammalecte;
  if (options.grammar) grammalecte.emplace(context.grammar.program);  // before anything is said
  const IniDocument file = IniDocument::parse(std::move(content.bytes));
  const CheckResult result = checkPhraseFile(file, context.limits);
  std::optional<FindingLog> grammar;
  if (grammalecte) {
    grammar = checkGrammar(file, result.textCount, *grammalecte, options.grammarTexts, context.grammar, *context.system,
                           context.err);
  }
  printReport(context.out, printable(shownName), file, result, options.advice, grammar ? &*grammar : nullptr);
  return result.hasProblems() ? kProblemsFound : kNothingWrong;
}

}  // namespace

int runCheckCommand(const std::vector<std::string>& arguments, const CommandContext& context) {
  Options options;
  try {
    options = parseArguments(arguments);
  } catch (const UsageError& error) {
    context.err << kProgram << " : " << error.message << "\nEssayez « " << kProgram << " --help ».\n";
    return kWrongCommandLine;
  }
  if (options.help) {
    context.out << kHelp;
    return kNothingWrong;
  }
  if (options.version) {
    context.out << kProgram << " (Jactomat Universel) " << JACTOMAT_VERSION << '\n';
    return kNothingWrong;
  }

  std::filesystem::path path;
  std::string shownName;
  if (options.file) {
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
    errno = 0;
    const int status = checkOrDraw(options, shownName, content, context);
    if (!context.out.flush()) {
      const int error = errno;
      context.err << kProgram << " : écriture impossible sur la sortie : " << writeFailure(error) << '\n';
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
