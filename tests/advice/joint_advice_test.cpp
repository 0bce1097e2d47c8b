// SPDX-License-Identifier: GPL-3.0-or-later
// Advice on joints: each small phrase file shows one rule firing at its line with the exact number of texts
// it touches, or look-alikes that must not fire; then what the lexicon tells, shares of huge files,
// --no-advice and the exit status.
#include "advice/joint_advice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "advice/french_lexicon.h"
#include "checker/phrase_check.h"
#include "tests/checker/checker_fixture.h"
#include "core/text_encoding.h"

namespace jactomat {
namespace {

using Sections = std::vector<std::vector<std::string>>;

// A phrase file of these sections, in order: "[Section N]" on a line, then one fragment a line, "p1=...",
// "p2=...". A fragment with a blank at either end is written between quotes, which keep it.
std::string phraseFile(const Sections& sections) {
  std::string file;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    // Sections and fragments are numbered from 1 while the indexes start at 0. The names made here
    // come back word for word in the expected advice, as « Section 1 » and « Section 2 ».
    file += "[Section " + std::to_string(s + 1) + "]\n";
    for (std::size_t p = 0; p < sections[s].size(); ++p) {
      const std::string& fragment = sections[s][p];
      const bool blankAtAnEnd = !fragment.empty() && (fragment.front() == ' ' || fragment.back() == ' ');
      // The brackets around the choice are needed: + binds tighter than ?:, so without them the
      // whole text built so far would become the condition. " oui." gives p1=" oui." with its
      // quotes, "non." gives p2=non. without any, and an empty fragment gives a key with nothing
      // after the equals sign.
      file += "p" + std::to_string(p + 1) + "=" + (blankAtAnEnd ? "\"" + fragment + "\"" : fragment) + "\n";
    }
  }
  return file;
}

// The advice lines of the checker's output, without the file name.
std::vector<std::string> adviceLines(const std::string& out) {
  // The lines keep the order in which the checker printed them, so a comparison with an expected
  // list checks the order of the advice as well as its words.
  std::vector<std::string> lines;
  std::istringstream in(out);
  // getline takes the line end away and still returns a last line that has none, so the expected
  // texts carry no "\n".
  for (std::string line; std::getline(in, line);) {
    // The marker needs a colon and blanks on both sides of the word, so the summary "Bilan : aucun
    // problème, 3 conseils" is passed over. The cut is made after the first colon, which ends the
    // file name, and leaves "2: conseil : ..." with the line number in front. It relies on a file
    // name without a colon. The search for that colon cannot fail here, as the marker itself holds
    // one.
    if (line.find(": conseil : ") != std::string::npos) lines.push_back(line.substr(line.find(':') + 1));
  }
  return lines;
}

// One row of the tables below: the fragments to write and the advice they must give. The fields
// are filled by position, so their order is part of how each row is written.
struct AdviceCase {
  // It becomes the last part of the test's name, so it may hold letters, digits and underscores
  // but no blanks or hyphens, and two rows of one table may not share it.
  const char* name;
  Sections sections;
  // Empty for the look-alikes, where a single advice line makes the test fail.
  std::vector<std::string> expected;  // every advice line, in order
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of AdviceCase. Without it a failing case would be shown as the raw bytes of the struct, pointers
// included, which tell the reader nothing.
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.name; }

// Each count is out of the product of the section sizes: "Elision" has 6 x 9 = 54 texts. The lines
// listed are those that take part in some faulty pair, so the count may be lower than their
// product: 6 ends and 6 starts would make 36, but 30 are touched, since "Ce" before "à", for one,
// is right. With three sections the third counts too: in "ContractionTheNextSectionTells", 1 x 2 x
// 3 = 6 texts, of which "de", "le" or "les", then "chat." make 2. Neighbouring literals join into
// one expected line; a comma starts the next one.
const std::vector<AdviceCase> kRules = {
    {"Elision",
     {{"Il faut de", "Rien ne", "Il sait que", "Jusque", "Ce", "Mais ce"},
      {"avoir.", "homme.", "il part.", "à la fin.", "est tout.", "héros.", "onze.", "oui.", "y aller."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « de » suivi de « avoir » donne « de "
      "avoir » ; écrire « d'avoir » ou réécrire le fragment (fins : lignes 2, 3, 4 … et 3 autres ; débuts : "
      "lignes 9, 10, 11 … et 3 autres) ; touche 30 textes sur 54"}},
    {"ElisionBeforeTheArticleUnButNotTheNumber",
     {{"Il parle de"}, {"un chat.", "un.", "une à deux fois.", "une, pas deux."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « de » suivi de « un » donne « de un "
      "» ; écrire « d'un » ou réécrire le fragment (fins : ligne 2 ; débuts : ligne 4) ; touche 1 texte sur 4"}},
    {"ElisionBeforeUnAloneUnlessTheNextFragmentMakesItTheNumber",
     {{"Il passe de", "Il voit", "Il voit quelque"}, {"un", "deux"}, {"à deux.", "chat."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « de » suivi de « un » donne « de un "
      "» ; écrire « d'un » ou réécrire le fragment (fins : lignes 2 et 4 ; débuts : ligne 6) ; touche 3 textes "
      "sur 12"}},
    {"ElisionBeforeMuteHFromTheLexicon",
     {{"Il voit le", "Il voit la"}, {"hameçon.", "halogène.", "huître.", "hache."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « le » suivi de « hameçon » donne « "
      "le hameçon » ; écrire « l'hameçon » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : lignes 5, 6 "
      "et 7) ; touche 6 textes sur 8"}},
    {"ElisionOfCeGivesCet",
     {{"Ce", "Rien"}, {"arbre.", "Pomme."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « Ce » suivi de « arbre » donne « Ce "
      "arbre » ; écrire « Cet arbre » ou réécrire le fragment (fins : ligne 2 ; débuts : ligne 5) ; touche 1 "
      "texte sur 4"}},
    {"ElisionOfCeBeforeEtre",
     {{"Ce", "Rien"}, {"est fini.", "Pomme."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « Ce » suivi de « est » donne « Ce "
      "est » ; écrire « C'est » ou réécrire le fragment (fins : ligne 2 ; débuts : ligne 5) ; touche 1 texte sur "
      "4"}},
    {"SiBeforeIl",
     {{"Il part si", "Il reste si"}, {"il pleut.", "ils veulent.", "elle veut."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « si » suivi de « il » donne « si il "
      "» ; écrire « s'il » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : lignes 5 et 6) ; touche 4 "
      "textes sur 6"}},
    {"QuelqueBeforeUn",
     {{"Il voit quelque"}, {"un.", "une.", "chose."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « quelque » suivi de « un » donne « "
      "quelque un » ; écrire « quelqu'un » ou réécrire le fragment (fins : ligne 2 ; débuts : lignes 4 et 5) ; "
      "touche 2 textes sur 3"}},
    {"PresqueBeforeIle",
     {{"Une presque"}, {"île.", "rien."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « presque » suivi de « île » donne « "
      "presque île » ; écrire « presqu'île » ou réécrire le fragment (fins : ligne 2 ; débuts : ligne 4) ; "
      "touche 1 texte sur 2"}},
    {"LorsqueOnlyBeforeIlElleOnUnUneEn",
     {{"Il part lorsque", "Il rit puisque"}, {"il pleut.", "on chante.", "arrive la nuit."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « lorsque » suivi de « il » donne « "
      "lorsque il » ; écrire « lorsqu'il » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : lignes 5 et "
      "6) ; touche 4 textes sur 6"}},
    {"DuAndAuBeforeAVowel",
     {{"Le chant du", "Il pense au"}, {"homme.", "arbre.", "hêtre."}},
     {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « du » suivi de « homme » donne « du "
      "homme » ; écrire « de l'homme » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : lignes 5 et 6) ; "
      "touche 4 textes sur 6"}},
    {"AlreadyElidedEnd",
     {{"Voici l'", "Il sait qu’", "Rien"}, {"avenir.", "école."}},
     {"2: conseil : élision en fin de fragment entre « Section 1 » et « Section 2 » : « l' » suivi de « avenir » "
      "donne « l' avenir », car le programme met une espace entre deux fragments ; commencer plutôt les "
      "fragments de « Section 2 » par le mot élidé (« l'avenir ») (lignes 2 et 3) ; touche 4 textes sur 6"}},
    {"ElidedEndBeforeAWordThatTakesNone",
     {{"Voici l'"}, {"de la chance.", "hasard."}},
     {"2: conseil : élision en fin de fragment entre « Section 1 » et « Section 2 » : « l' » suivi d'un blanc "
      "car le programme met une espace entre deux fragments ; commencer plutôt les fragments de « Section 2 » "
      "par le mot élidé (ligne 2) ; touche 2 textes sur 2"}},
    {"Contraction",
     {{"Il parle de", "Il pense à", "Il pense.", "Il dit"}, {"le chat.", "les chiens.", "la vie.", "Lesquels."}},
     {"2: conseil : contraction manquée entre « Section 1 » et « Section 2 » : « de » suivi de « le chat » donne "
      "« de le chat » ; écrire « du chat » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : lignes 7, 8 "
      "et 10) ; touche 6 textes sur 16",
      "4: conseil : minuscule après une fin de phrase entre « Section 1 » et « Section 2 » : « pense. » suivi de "
      "« le » ; écrire « Le » ou finir le fragment sans fin de phrase (fins : ligne 4 ; débuts : lignes 7, 8 et "
      "9) ; touche 3 textes sur 16"}},
    {"ContractionInCapitals",
     {{"À"}, {"les autres.", "Nous."}},
     {"2: conseil : contraction manquée entre « Section 1 » et « Section 2 » : « À » suivi de « les autres » "
      "donne « À les autres » ; écrire « Aux autres » ou réécrire le fragment (fins : ligne 2 ; débuts : ligne "
      "4) ; touche 1 texte sur 2"}},
    {"ContractionBeforeLequel",
     {{"Voilà le livre de", "Voici l'ami à"}, {"lequel je pense.", "lesquels il parle.", "laquelle."}},
     {"2: conseil : contraction manquée entre « Section 1 » et « Section 2 » : « de » suivi de « lequel » donne "
      "« de lequel » ; écrire « duquel » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : lignes 5 et 6) "
      "; touche 4 textes sur 6"}},
    {"ContractionTheNextSectionTells",
     {{"Il parle de"}, {"le", "les"}, {"chat.", "garder.", "Corbusier."}},
     {"2: conseil : contraction manquée entre « Section 1 » et « Section 2 » : « de » suivi de « le » puis de « "
      "chat » donne « de le chat » ; écrire « du chat » ou réécrire le fragment (fins : ligne 2 ; débuts : "
      "lignes 4 et 5 ; suites : ligne 7) ; touche 2 textes sur 6"}},
    {"MaTaSaBeforeAVowel",
     {{"Il voit ma", "Il voit sa"}, {"amie.", "hache.", "ou la tienne."}},
     {"2: conseil : euphonie manquée entre « Section 1 » et « Section 2 » : « ma » suivi de « amie » donne « ma "
      "amie » ; écrire « mon amie » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : ligne 5) ; touche 2 "
      "textes sur 6"}},
    {"BelNouvelVieilBeforeAMasculineNoun",
     {{"Un beau", "Un vieux"}, {"arbre.", "amis.", "hêtre."}},
     {"2: conseil : euphonie manquée entre « Section 1 » et « Section 2 » : « beau » suivi de « arbre » donne « "
      "beau arbre » ; écrire « bel arbre » ou réécrire le fragment (fins : lignes 2 et 3 ; débuts : ligne 5) ; "
      "touche 2 textes sur 6"}},
    {"TwoBlanksAtAJoint",
     {{"Il dit ", "Il pense", "Il rit", ""}, {" oui.", "non.", "si."}},
     {"2: conseil : deux blancs de suite entre « Section 1 » et « Section 2 » : le programme met déjà une espace "
      "entre deux fragments ; retirer les blancs en trop et remplacer chaque fragment vide par des variantes des "
      "fragments voisins, avec et sans ce qui est facultatif (fin de fragment : ligne 2 ; fragment vide : ligne "
      "5 ; début de fragment : ligne 7) ; touche 8 textes sur 12",
      "5: conseil : minuscule au début du texte quand « Section 1 » donne un fragment vide : « oui » commence un "
      "texte ; écrire « Oui », une majuscule au début de chaque fragment de « Section 2 » (fragments vides : "
      "ligne 5 ; débuts : lignes 7, 8 et 9) ; touche 3 textes sur 12"}},
    {"NoBreakSpaceAtAnEdge",
     {{"Il dit\u00A0", "Il pense"}, {"oui.", "\u00A0non."}},
     {"2: conseil : deux blancs de suite entre « Section 1 » et « Section 2 » : le programme met déjà une espace "
      "entre deux fragments ; retirer les blancs en trop, espaces insécables comprises (fin de fragment : ligne "
      "2 ; début de fragment : ligne 6) ; touche 3 textes sur 4"}},
    {"BlankAtTheStartOfTheText",
     {{" Oui.", "Non.", "Si."}},
     {"2: conseil : blanc au début du texte : le programme commence déjà chaque texte par une espace ; retirer "
      "le blanc au début des fragments de « Section 1 » (ligne 2) ; touche 1 texte sur 3"}},
    {"BlankAtTheEndOfTheText",
     {{"Il dit", "Elle dit"}, {"Oui. ", "", "Non."}},
     {"5: conseil : blanc à la fin du texte : retirer le blanc à la fin des fragments de « Section 2 » ; un "
      "fragment vide de la dernière section laisse le texte finir par l'espace que le programme met avant lui : "
      "le remplacer par des variantes des fragments de la section précédente (fin de fragment : ligne 5 ; "
      "fragment vide : ligne 6) ; touche 4 textes sur 6",
      "2: conseil : ponctuation finale manquante à la fin du texte quand « Section 2 » donne un fragment vide : "
      "« dit » finit le texte ; finir les fragments de « Section 1 » par « . », « ! », « ? » ou « … » (fins : "
      "lignes 2 et 3 ; fragments vides : ligne 6) ; touche 2 textes sur 6"}},
    {"FragmentOfBlanksOnly",
     {{"Il dit"}, {"  ", "Oui."}},
     {"4: conseil : deux blancs de suite entre « Section 1 » et « Section 2 » : le programme met déjà une espace "
      "entre deux fragments ; retirer les blancs en trop (début de fragment : ligne 4) ; touche 1 texte sur 2",
      "4: conseil : blanc à la fin du texte : retirer le blanc à la fin des fragments de « Section 2 » (fin de "
      "fragment : ligne 4) ; touche 1 texte sur 2",
      "2: conseil : ponctuation finale manquante à la fin du texte quand « Section 2 » donne un fragment vide : "
      "« dit » finit le texte ; finir les fragments de « Section 1 » par « . », « ! », « ? » ou « … » (fins : "
      "ligne 2 ; fragments vides : ligne 4) ; touche 1 texte sur 2"}},
    {"FaultBehindAnEmptyFragment",
     {{"Il faut de"}, {"", "bien"}, {"avoir."}},
     {"4: conseil : deux blancs de suite entre « Section 2 » et « Section 3 » : le programme met déjà une espace "
      "entre deux fragments ; remplacer chaque fragment vide par des variantes des fragments voisins, avec et "
      "sans ce qui est facultatif (fragment vide : ligne 4) ; touche 1 texte sur 2",
      "2: conseil : élision manquée entre « Section 1 » et « Section 3 » quand « Section 2 » donne un fragment "
      "vide : « de » suivi de « avoir » donne « de avoir » ; écrire « d'avoir » ou réécrire le fragment (fins : "
      "ligne 2 ; fragments vides : ligne 4 ; débuts : ligne 7) ; touche 1 texte sur 2"}},
    {"FaultsBehindEmptyFragmentsAtTheStart",
     {{"", "Alors"}, {"", "donc"}, {"il part."}},
     {"2: conseil : deux blancs de suite entre « Section 1 » et « Section 2 » : le programme met déjà une espace "
      "entre deux fragments ; remplacer chaque fragment vide par des variantes des fragments voisins, avec et "
      "sans ce qui est facultatif (fragment vide : ligne 2) ; touche 2 textes sur 4",
      "2: conseil : minuscule au début du texte quand « Section 1 » donne un fragment vide : « donc » commence "
      "un texte ; écrire « Donc », une majuscule au début de chaque fragment de « Section 2 » (fragments vides : "
      "ligne 2 ; débuts : ligne 6) ; touche 1 texte sur 4",
      "5: conseil : deux blancs de suite entre « Section 2 » et « Section 3 » : le programme met déjà une espace "
      "entre deux fragments ; remplacer chaque fragment vide par des variantes des fragments voisins, avec et "
      "sans ce qui est facultatif (fragment vide : ligne 5) ; touche 2 textes sur 4",
      "2: conseil : minuscule au début du texte quand « Section 1 » et « Section 2 » donnent des fragments vides "
      ": « il » commence un texte ; écrire « Il », une majuscule au début de chaque fragment de « Section 3 » "
      "(fragments vides : lignes 2 et 5 ; débuts : ligne 8) ; touche 1 texte sur 4"}},
    {"DetachedSignAtAJoint",
     {{"Oui", "Non"}, {", dit-il.", "… dit-il.", "dit-il."}},
     {"5: conseil : ponctuation détachée entre « Section 1 » et « Section 2 » : le programme met une espace "
      "avant chaque fragment, le texte aura donc un blanc avant « , » et « … » ; finir plutôt les fragments de « "
      "Section 1 » par ce signe (lignes 5 et 6) ; touche 4 textes sur 6"}},
    {"EllipsisIsRightAfterAComma",
     {{"Il voit a, b,", "Il voit"}, {"… et c."}},
     {"5: conseil : ponctuation détachée entre « Section 1 » et « Section 2 » : le programme met une espace "
      "avant chaque fragment, le texte aura donc un blanc avant « … » ; finir plutôt les fragments de « Section "
      "1 » par ce signe (ligne 5) ; touche 1 texte sur 2"}},
    {"BracketsAtAJoint",
     {{"Il dit (", "Il dit"}, {"oui).", ") non."}},
     {"6: conseil : ponctuation détachée entre « Section 1 » et « Section 2 » : le programme met une espace "
      "avant chaque fragment, le texte aura donc un blanc avant « ) » ; finir plutôt les fragments de « Section "
      "1 » par ce signe (ligne 6) ; touche 2 textes sur 4",
      "2: conseil : ponctuation détachée entre « Section 1 » et « Section 2 » : « ( » en fin de fragment est "
      "suivi de l'espace que le programme met entre les fragments, le texte aura donc un blanc après ; commencer "
      "plutôt les fragments de « Section 2 » par ce signe (ligne 2) ; touche 2 textes sur 4"}},
    {"HyphenAtAJoint",
     {{"Il est peut-", "Dit", "Il vient"}, {"être là.", "-il.", "et pars."}},
     {"2: conseil : trait d'union détaché entre « Section 1 » et « Section 2 » : « peut- » suivi de « être » "
      "donne « peut- être » ; écrire « peut-être » ou réécrire le fragment (fins : lignes 2, 3 et 4 ; débuts : "
      "lignes 6 et 7) ; touche 4 textes sur 9"}},
    {"SpacedSignAtAJoint",
     {{"Oui", "Non"}, {"! Dit-il.", "? Dit-il.", "Dit-il."}},
     {"5: conseil : signe qui peut partir seul à la ligne entre « Section 1 » et « Section 2 » : « ! » et « ? » "
      "en début de fragment suit l'espace ordinaire que le programme met entre les fragments, où une ligne peut "
      "se couper ; finir plutôt les fragments de « Section 1 » par ce signe, précédé d'une espace insécable "
      "(U+00A0) (lignes 5 et 6) ; touche 4 textes sur 6"}},
    {"SignsAfterAnOrdinaryBlank",
     {{"Vraiment ?", "Il dit « oui ».", "Bref ; voilà.", "Enfin."}},
     {"2: conseil : signe qui peut partir seul à la ligne dans « Section 1 » : « ; », « ? » et « » » après un "
      "blanc ordinaire, où une ligne peut se couper ; remplacer ce blanc par une espace insécable (U+00A0) "
      "(lignes 2, 3 et 4) ; touche 3 textes sur 4",
      "3: conseil : guillemet qui peut rester seul en fin de ligne dans « Section 1 » : « « » suivi d'un blanc "
      "ordinaire, où une ligne peut se couper ; remplacer ce blanc par une espace insécable (U+00A0) (ligne 3) ; "
      "touche 1 texte sur 4"}},
    {"GuillemetAtTheEndOfAFragment",
     {{"Il dit «", "Il dit"}, {"oui ».", "Non."}},
     {"2: conseil : guillemet qui peut rester seul en fin de ligne entre « Section 1 » et « Section 2 » : « « » "
      "en fin de fragment est suivi de l'espace ordinaire que le programme met entre les fragments ; commencer "
      "plutôt les fragments de « Section 2 » par « « » suivi d'une espace insécable (U+00A0) (ligne 2) ; touche "
      "2 textes sur 4",
      "5: conseil : signe qui peut partir seul à la ligne dans « Section 2 » : « » » après un blanc ordinaire, "
      "où une ligne peut se couper ; remplacer ce blanc par une espace insécable (U+00A0) (ligne 5) ; touche 2 "
      "textes sur 4"}},
    {"PunctuationAtTheStartOfTheText",
     {{", bref.", "; bref.", "Bref."}},
     {"2: conseil : ponctuation au début du texte : des fragments de « Section 1 » commencent par « , » et « ; » "
      "; les réécrire pour que le texte commence par un mot (lignes 2 et 3) ; touche 2 textes sur 3"}},
    {"SmallLetterAtTheStartOfTheText",
     {{"(bonjour), dit-il.", "Salut.", "élan."}},
     {"2: conseil : minuscule au début du texte : « bonjour » commence un texte ; écrire « Bonjour », une "
      "majuscule au début de chaque fragment de « Section 1 » (lignes 2 et 4) ; touche 2 textes sur 3"}},
    {"SmallLetterAfterAFullStop",
     {{"Il part.", "Il part…", "Il part"}, {"puis revient.", "Puis revient."}},
     {"2: conseil : minuscule après une fin de phrase entre « Section 1 » et « Section 2 » : « part. » suivi de "
      "« puis » ; écrire « Puis » ou finir le fragment sans fin de phrase (fins : ligne 2 ; débuts : ligne 6) ; "
      "touche 1 texte sur 6"}},
    {"NoFinalPunctuation",
     {{"Il dit", "Elle dit"}, {"oui", "non,", "voilà l'", "«\u00A0non\u00A0!\u00A0»", "Fin."}},
     {"5: conseil : ponctuation finale manquante à la fin du texte : « oui » finit le texte ; finir les "
      "fragments de « Section 2 » par « . », « ! », « ? » ou « … » (lignes 5, 6 et 7) ; touche 6 textes sur 10"}},
};

// Correct French, and what looks like the faults above without being one: no advice.
const std::vector<AdviceCase> kLookAlikes = {
    {"AspiratedH",
     {{"Il parle de", "Il parle du", "Il voit le"},
      {"héros.", "hasard.", "haricots.", "haut-parleur.", "halle.", "harem.", "hobby.", "horde.", "hourra.",
       "hussard.", "héraut.", "hulotte."}},
     {}},
    {"AspiratedHInConjugatedForms",
     {{"Je", "Il le"}, {"hâtai.", "hèle.", "hennit."}},
     {}},
    {"VowelsThatTakeNoElision",
     {{"Il dit le", "Il lit la"}, {"onze.", "oui.", "une du jour.", "ou rien.", "un."}},
     {}},
    {"Names",
     {{"Il lit le", "Il vient de", "Il lit la"}, {"Horla.", "Hoyle.", "Hambourg.", "Actions.", "UNIX.", "A."}},
     {}},
    {"WordsEndingLikeOnesThatElide",
     {{"Le monde", "Elle", "Dis-le", "Presque", "Quelque", "Et de,", "Il dit «\u00A0de\u00A0»"},
      {"avoir.", "à eux.", "entier."}},
     {}},
    {"CeBeforeAOrEn",
     {{"Ce", "Voilà ce"}, {"à quoi je pense.", "en quoi je crois."}},
     {}},
    {"NoElisionBeforeAConsonant",
     {{"Le", "La", "Que"}, {"yaourt.", "lion."}},
     {}},
    {"RightContractions",
     {{"Il tente de", "Il pense à"},
      {"le garder.", "les mettre.", "Le Corbusier.", "les lui donner.", "le leur dire.", "les en priver.",
       "les y mettre.", "la vie.", "l'art.", "leurs amis.", "laquelle."}},
     {}},
    {"RightFormsBeforeAVowel",
     {{"Ce qui est beau", "Il part à nouveau", "De vieux"}, {"est rare.", "un jour.", "amis."}},
     {}},
    {"PossessiveBeforeAnAspiratedHOrAConjunction",
     {{"Il voit sa"}, {"hache.", "ou la mienne."}},
     {}},
    {"DuBeforeAVerb",
     {{"Il aurait du"}, {"être là.", "aller."}},
     {}},
    {"CapitalsAfterFullStops",
     {{"Il part.", "Il part\u00A0!", "Des pommes, etc.", "Il a dit «\u00A0non\u00A0!\u00A0»", "Et alors…"},
      {"Alors.", "«\u00A0Oui\u00A0», dit-il.", "Élan.", "3 fois."}},
     {}},
    {"SmallLettersAfterSentenceEndsThatAllowThem",
     {{"Ah\u00A0!", "Il hésita…", "Viendras-tu\u00A0?", "Voir cf.", "Voir p. ex.", "Soit c.-à-d.", "Voir chap.",
      "Il y a 1.", "Voir M."},
      {"mon ami.", "puis partit.", "demanda-t-il."}},
     {}},
    {"SmallLettersAfterAFullStopThatStartNames",
     {{"Il part."}, {"périphérique est un nom.", "recode(1) convertit.", "dquilt pop."}},
     {}},
    {"SmallLetterAfterNoFullStop",
     {{"Chef,", "Il dit\u00A0:", "Il dit"}, {"la suite.", "en effet."}},
     {}},
    {"NoBreakSpacesAndSignsWithoutBlanks",
     {{"Enfin\u00A0!", "«\u00A0Oui\u00A0»", "Il est 10:30", "Quoi\u00A0?", "Bref\u00A0;"},
      {"Voilà.", "C'est tout\u00A0!"}},
     {}},
    {"SignsThatAreNotPunctuation",
     {{"Tapez", "Le terme"},
      {"./configure pour tout.", "?name ou ?= suffit.", ".bak aussi.", "!?chaîne aussi.", "!:mime aussi.",
       ";;& aussi.", "!\u00A0-perm /111 aussi."}},
     {}},
    {"ElidedWordsThatArePartOfAName",
     {{"Tapez '~N'", "Tapez x/de"}, {"avec edit.", "avoir."}},
     {}},
    {"BracketsThatArePartOfAFormula",
     {{"Tapez nom=(", "Voir f(", "Voir test/["}, {"clé valeur).", "x)."}},
     {}},
    {"FullStopNamedInAQuotation",
     {{"Le motif débute par «\u00A0."}, {"(par exemple) ici.", "puis là."}},
     {}},
    {"NumberOne",
     {{"Il augmente de", "Plus petit que", "Le plus petit que"}, {"un.", "une à deux fois.", "un\u00A0!"}},
     {}},
    {"HyphenBeforeAConjunction",
     {{"Les pré-"}, {"et post-conditions."}},
     {}},
    {"OptionsAfterAWord",
     {{"Voir", "Tapez ls", "Utilisez"}, {"-a pour tout.", "-la.", "-D.", "-y."}},
     {}},
    {"FinalPunctuationBehindClosingMarks",
     {{"Il dit"}, {"«\u00A0non\u00A0!\u00A0»", "(voir plus haut.)", "«\u00A0Fin.\u00A0»"}},
     {}},
    {"ElisionBeforeTheNextFragmentIsKept",
     {{"Voici"}, {"l'avenir.", "qu'il part.", "l’École."}},
     {}},
    {"WordsThatAreNamesOfCommands",
     {{"Il parle de", "Il dit que"}, {"ext3.", "Aptitude::Cmd.", "unstable.", "umask.", "i18n."}},
     {}},
};

// WithParamInterface adds the parameter to a fixture that is already a GoogleTest test class.
// TestWithParam would bring in that base a second time and make the class ambiguous.
class JointAdvice : public CheckerFixture, public ::testing::WithParamInterface<AdviceCase> {};

// Every advice line of the file, in order, and nothing else: advice never changes the exit status.
TEST_P(JointAdvice, IsGivenAtItsLineWithItsCount) {
  const AdviceCase& c = GetParam();
  // The file has to be in place before the checker is run: run takes the options alone, and the
  // text reaches it through the fixture.
  write(phraseFile(c.sections));
  // No option is given, so these cases also hold the default in place: advice is given unless
  // --no-advice turns it off.
  const CommandRun result = run({});
  // Whole lists are compared, so a missing line, one too many, another order or a count off by one
  // all fail. The full output is added to the message because the list alone hides whatever else
  // the checker said.
  EXPECT_EQ(adviceLines(result.out), c.expected) << result.out;
  // This holds because phraseFile numbers the keys from p1 without a gap. A section without p1 is
  // a problem and would give 1, as a later test shows.
  EXPECT_EQ(result.status, 0) << result.out;
}

// GoogleTest calls this for the last part of each test name, which then reads "Elision" instead of
// a bare index. A row moved within its table therefore keeps its name.
std::string caseName(const ::testing::TestParamInfo<AdviceCase>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Rules, JointAdvice, ::testing::ValuesIn(kRules), caseName);
// The same test body serves the look-alikes: their expected lists are empty, so it checks that the
// checker stays silent. A change that widens a rule is likely to show here first.
INSTANTIATE_TEST_SUITE_P(LookAlikes, JointAdvice, ::testing::ValuesIn(kLookAlikes), caseName);

// The window shows a Windows-1252 file and a UTF-8 file of the same text alike, and so does the advice.
TEST_F(CheckerFixture, AdviceIsTheSameInBothEncodings) {
  // The list holds pointers because an initializer list of the vectors themselves would copy both
  // tables.
  for (const std::vector<AdviceCase>* cases : {&kRules, &kLookAlikes}) {
    for (const AdviceCase& c : *cases) {
      const std::string utf8 = phraseFile(c.sections);
      write(utf8);
      // The first result is taken before the second file is written, since both go through the
      // fixture's one file. It is kept as the reference for the other encoding.
      const std::vector<std::string> fromUtf8 = adviceLines(run({}).out);
      const std::string windows1252 = utf8ToWindows1252(utf8);
      // The way there and back must give the same bytes. If a character of a new case had no
      // Windows-1252 byte, the two runs would be about different texts, and a difference in advice
      // would say nothing about the checker. ASSERT leaves the whole test at that point, so the
      // cases after it are not run; the message names the row to change.
      ASSERT_EQ(windows1252ToUtf8(windows1252), utf8) << c.name << ": every character has its Windows-1252 byte";
      std::string withCrLf;  // as written on Windows
      // Going byte by byte is right here because Windows-1252 has one byte per character, so a
      // '\n' is always a line end. "p1=Ce\n" becomes "p1=Ce\r\n", and the number of lines stays
      // the same, as do the line numbers in the advice. Both branches are made strings since ?:
      // needs one common type.
      for (const char byte : windows1252) withCrLf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
      write(withCrLf);
      // The two runs are compared with each other, not with c.expected, which the parameterised
      // test already checks. A carriage return left at the end of a fragment would show here, for
      // instance as a final full stop no longer seen. The name of the row is added because one
      // test runs through both tables.
      EXPECT_EQ(adviceLines(run({}).out), fromUtf8) << c.name;
    }
  }
}

// Lines are given in file order, whatever the order of the keys; a section whose part reads "erreur" has no
// joints to advise on.
TEST_F(CheckerFixture, AdvicePointsAtLinesInFileOrder) {
  write("[Section 1]\np3=Il parle de\np1=Il dit\np2=Il pense de\n[Section 2]\np1=avoir.\n[Section 3]\np2=x\n"
        "[Section 4]\np1=rien\n");
  const CommandRun result = run({});
  EXPECT_EQ(adviceLines(result.out),
            std::vector<std::string>(
                {"2: conseil : élision manquée entre « Section 1 » et « Section 2 » : « de » suivi de « avoir » donne "
                 "« de avoir » ; écrire « d'avoir » ou réécrire le fragment (fins : lignes 2 et 4 ; débuts : ligne 6) "
                 "; touche 2 textes sur 3",
                 "10: conseil : ponctuation finale manquante à la fin du texte : « rien » finit le texte ; finir les "
                 "fragments de « Section 4 » par « . », « ! », « ? » ou « … » (ligne 10) ; touche 3 textes sur 3"}))
      << result.out;
  // The advice is still given for the sound sections, although the file has a problem and the
  // status is 1.
  EXPECT_EQ(result.status, 1) << "the section without p1 is a problem";
}

// The table drawn from Grammalecte's lexicon at build time answers as the lexicon does.
TEST(FrenchLexicon, TellsWhatTheRulesNeed) {
  using namespace french;
  // A row asks for some bits and forbids others. A bit named in neither field is not tested, so a
  // row can leave open what the rules do not depend on.
  struct Case {
    const char* form;
    WordFacts present;
    WordFacts absent;
  };
  // The rows are chosen for distinctions that the rules make. "hache" and "homme" both start with
  // h, but the first refuses elision and the second takes it. "onze" starts with a vowel and still
  // refuses it. "huître" must not be masculine, "amis" is masculine without being singular, and
  // "garder" is a verb without being a personal form. "or" is a noun as well as a conjunction, so
  // it must not count as a conjunction alone, while "ou" must. The last two rows, a made-up word
  // and the empty string, must come back as not known.
  const Case cases[] = {
      {"hache", kKnown | kNoElision | kNounOrAdjective, kMuteH},
      {"hâtai", kKnown | kNoElision | kVerb | kPersonalVerb, kMuteH},
      {"homme", kKnown | kMuteH | kNounOrAdjective | kMasculine | kMasculineSingular | kSingularNoun, kNoElision},
      {"huître", kKnown | kMuteH, kNoElision | kMasculine},
      {"onze", kKnown | kNoElision, 0},
      {"arbre", kKnown | kMasculineSingular | kSingularNoun, kVerb | kGrammatical},
      {"amis", kKnown | kMasculine, kMasculineSingular | kSingularNoun},
      {"est", kKnown | kFiniteEtre | kPersonalVerb | kVerb, 0},
      {"garder", kKnown | kVerb, kPersonalVerb | kNounOrAdjective},
      {"lui", kKnown | kPreverbalPronoun | kGrammatical, 0},
      {"il", kKnown | kSubjectPronoun | kGrammatical, kNounOrAdjective},
      {"ou", kKnown | kConjunctionOnly, 0},
      {"or", kKnown | kNounOrAdjective, kConjunctionOnly},
      {"etc", kKnown | kAbbreviation, 0},
      {"ex", kKnown | kAbbreviation, 0},
      {"Mme", kKnown | kAbbreviation, 0},
      {"peut", kKnown | kCompoundHead | kVerb, 0},
      {"aujourd’hui", kKnown, 0},
      {"Hambourg", kKnown | kNoElision, 0},
      {"zzyzx", 0, kKnown},
      {"", 0, kKnown},
  };
  for (const Case& c : cases) {
    const WordFacts facts = lexiconFacts(c.form);
    // Comparing with the mask demands all of its bits; a test for a result other than zero would
    // pass with just one of them. For a row whose mask is 0 this holds whatever the facts are, and
    // the next check does the work.
    EXPECT_EQ(facts & c.present, c.present) << c.form << ": " << std::hex << facts;
    // One forbidden bit is enough to fail. The facts are printed in hexadecimal, where single
    // flags are easier to pick out than in a decimal sum.
    EXPECT_EQ(facts & c.absent, 0u) << c.form << ": " << std::hex << facts;
  }
}

// From a million million texts on, the count is too long to read: shares become percentages with their exact
// fraction.
TEST_F(CheckerFixture, ShareOfAHugeFileIsAPercentage) {
  // Builds a file whose number of texts is ten to the power of the first argument, times the
  // second. The file stays short, about 130 lines for 10^12 texts, but a checker that went through
  // the texts one by one would not finish in the time of a test.
  const auto fileOf = [](int sectionsOfTen, int lastSize) {
    // The round brackets matter: they ask for a number of equal sections, each of ten equal
    // fragments. Equal fragments still count as separate choices, so ten times "Bien" makes ten
    // texts and not one.
    Sections sections(sectionsOfTen, std::vector<std::string>(10, "Bien"));
    sections.front()[0] = "bien";
    // Each fragment of the last section ends with a full stop, so that no advice about final
    // punctuation joins the one under test.
    sections.push_back(std::vector<std::string>(lastSize, "Fin."));
    return phraseFile(sections);
  };
  write(fileOf(11, 9));  // 9 x 10^11 texts
  // A tenth of 900000000000 is 90000000000, still written in full just under the limit. Both
  // numbers are too large for 32 bits, so a narrower count would show here. The line end in the
  // searched text makes sure that nothing follows the total.
  EXPECT_NE(run({}).out.find("(ligne 2) ; touche 90000000000 textes sur 900000000000\n"), std::string::npos);
  write(fileOf(11, 10));  // 10^12 texts
  const CommandRun result = run({});
  // The limit itself already counts as too long: 10^11 x 10 is exactly 10^12. The fraction is in
  // lowest terms, 1 out of 10, not 100000000000 out of 1000000000000.
  EXPECT_NE(result.out.find("(ligne 2) ; touche 10 % des textes (exactement 1 sur 10)\n"), std::string::npos)
      << result.out;
  // The change to percentages is for the shares in the advice. The total of possible texts is
  // still printed with all its digits.
  EXPECT_NE(result.out.find("Textes possibles : 1000000000000\n"), std::string::npos) << result.out;
}

TEST_F(CheckerFixture, NoAdviceTurnsAdviceOff) {
  // Two short fragments with three faults: the text starts with a small letter, "de" before
  // "avoir" lacks its elision, and no punctuation ends the text.
  write(phraseFile({{"il parle de"}, {"avoir"}}));
  const CommandRun advised = run({});
  EXPECT_EQ(adviceLines(advised.out).size(), 3u) << advised.out;
  // The summary counts advice apart from problems: three pieces of advice still read "aucun
  // problème".
  EXPECT_NE(advised.out.find("Bilan : aucun problème, 3 conseils\n"), std::string::npos) << advised.out;

  const CommandRun quiet = run({"--no-advice"});
  // The search is for the bare word, so it catches an advice line as well as "conseils" in the
  // summary.
  EXPECT_EQ(quiet.out.find("conseil"), std::string::npos) << quiet.out;
  // The line end directly after "problème" shows that the count of advice has gone from the
  // summary, not just the advice lines.
  EXPECT_NE(quiet.out.find("Bilan : aucun problème\n"), std::string::npos) << quiet.out;
  EXPECT_NE(run({"--help"}).out.find("--no-advice"), std::string::npos);
}

// Advice is no problem: a file with only advice exits with 0, and one with problems with 1, either way.
TEST_F(CheckerFixture, AdviceDoesNotChangeTheExitStatus) {
  // The second file is the first with one more key. phraseFile ends its text with a line end, so
  // "p3=jamais" becomes a line of its own in the last section, which has p1 but no p2: the gap in
  // the numbers is the problem that gives status 1.
  for (const auto& [file, status] : std::vector<std::pair<std::string, int>>{
           {phraseFile({{"il parle de"}, {"avoir"}}), 0},
           {phraseFile({{"il parle de"}, {"avoir"}}) + "p3=jamais\n", 1},
       }) {
    write(file);
    const CommandRun advised = run({});
    // Guards the checks that follow: on a file without advice, equal statuses with and without the
    // option would prove nothing.
    EXPECT_FALSE(adviceLines(advised.out).empty()) << advised.out;
    EXPECT_EQ(advised.status, status) << advised.out;
    // The same file is checked again without being written anew; the option is the only difference
    // between the two runs.
    EXPECT_EQ(run({"--no-advice"}).status, status);
  }
}

TEST_F(CheckerFixture, SamplePhraseFileGivesNoAdvice) {
  // Opened in binary mode so that the checker gets the bytes as they are in the file, with no
  // change of line ends on systems that would translate them.
  std::ifstream in(SAMPLE_PHRASE_FILE, std::ios::binary);
  // The braces build the text from the two iterators, the second of which stands for the end of
  // the stream. istreambuf_iterator reads raw characters; istream_iterator would skip the blanks
  // and line ends, and the file would lose its lines.
  write({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  const CommandRun result = run({});
  // The status is checked as well as the advice, because a file with a problem could still give no
  // advice line.
  EXPECT_EQ(result.status, 0) << result.out;
  // A new or wider rule that fires on the sample file fails here, with the advice lines in the
  // message. Either the rule is too broad or the sample has to follow it.
  EXPECT_EQ(adviceLines(result.out), std::vector<std::string>()) << result.out;
}

}  // namespace
}  // namespace jactomat
