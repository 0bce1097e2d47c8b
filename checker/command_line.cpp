// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/command_line.h"

#include <charconv>

#include "report/terminal_text.h"

namespace jactomat {

// Turns the argument list into a CheckOptions in a single left-to-right pass, and holds the text
// that --help prints. Counts go through one strict parser, whether they follow their option as a
// separate argument or after "=". The first thing that cannot be accepted throws UsageError, so a
// caller gets either complete options or none. A repeated option is not an error: the last count
// given wins, while a second file name is refused.
const std::string_view kCheckHelp =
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

namespace {

// Accepts decimal digits only, and the whole text must be used up. 0 is a valid count.
std::uint64_t parseCount(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12a" parses as 12 and is caught
  // only by comparing `end`. "-5" fails because an unsigned value takes no minus sign, and a
  // number beyond 64 bits fails as out of range.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw UsageError{"nombre de textes incorrect : " + inQuotes(text)};
  }
  return value;
}

}  // namespace

CheckOptions parseArguments(const std::vector<std::string>& arguments) {
  CheckOptions options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is too short to be an option and becomes the file name. After "--" everything
    // does, which is how a file whose name starts with a dash can be given.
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
        // Checked before ++i, which would otherwise step past the end. The next argument is taken
        // as the count whatever it looks like: "--texts --help" complains about the count and
        // shows no help.
        if (i + 1 == arguments.size()) throw UsageError{"il manque le nombre de textes après --texts"};
        options.texts = parseCount(arguments[++i]);
      } else if (argument.starts_with("--texts=")) {
        // 8 is the length of "--texts=". Nothing after the sign leaves an empty text, which
        // parseCount refuses.
        options.texts = parseCount(std::string_view(argument).substr(8));
      } else if (argument == "--grammar") {
        options.grammar = true;
      } else if (argument == "--grammar-texts") {
        if (i + 1 == arguments.size()) throw UsageError{"il manque le nombre de textes après --grammar-texts"};
        options.grammarTexts = parseCount(arguments[++i]);
        // Giving a number of grammar texts turns the grammar check on by itself, so --grammar need
        // not be repeated.
        options.grammar = true;
      } else if (argument.starts_with("--grammar-texts=")) {
        // 16 is the length of "--grammar-texts=".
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
  // Tested after the loop so that the order of the options does not matter. It also refuses
  // --texts with --grammar-texts, since the latter sets `grammar`.
  if (options.texts && options.grammar) throw UsageError{"--texts et --grammar ne vont pas ensemble"};
  return options;
}

}  // namespace jactomat
