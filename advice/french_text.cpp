// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/french_text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/text_encoding.h"

namespace jactomat::french {
namespace {

// The letters of Windows-1252 beyond Latin-1, upper case then lower case: Š Œ Ž Ÿ, š œ ž ÿ.
constexpr std::array<char32_t, 4> kUpperBeyondLatin1 = {0x0160, 0x0152, 0x017D, 0x0178};
constexpr std::array<char32_t, 4> kLowerOfThem = {0x0161, 0x0153, 0x017E, 0x00FF};

bool isOneOf(std::u32string_view word, std::initializer_list<std::u32string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool isVowel(char32_t lower) {
  switch (lower) {
    case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
      return true;
    default:
      return lower >= 0x80 && std::u32string_view(U"àâäéèêëîïôöùûüÿœæ").find(lower) != std::u32string_view::npos;
  }
}

std::string lexiconForm(std::u32string_view word) {
  std::string form;
  for (const char32_t c : word) appendUtf8(form, c == '\'' ? kRightSingleQuote : c);
  return form;
}

bool isCapitalized(std::u32string_view word) { return !word.empty() && isUpper(word[0]); }

bool isInCapitals(std::u32string_view word) {
  return word.size() >= 2 && std::none_of(word.begin(), word.end(), [](char32_t c) { return isLower(c); });
}

// Whether a word elides before `word`: a word of the lexicon that starts with a vowel or "y" and is not
// marked as taking no elision ("onze", "oui", "yaourt"), or an h-word marked as taking it ("homme"). Not
// before a word the lexicon does not know (a name, a command, a word of another language), nor before a
// word in capitals (an acronym, said as a word or letter by letter), a conjunction ("le ou la"), an
// abbreviation or a letter.
bool takesElision(std::u32string_view word, WordFacts facts) {
  if (word.empty() || isInCapitals(word) || (facts & kKnown) == 0) return false;
  // A letter on its own is the letter's name ("de a à z", "de i colonnes"); "y" and "à" are words.
  if (word.size() == 1) return word == U"y" || word == U"à";
  if ((facts & (kNoElision | kConjunctionOnly | kAbbreviation)) != 0) return false;
  const char32_t first = toLower(word[0]);
  if (first == 'h') return (facts & kMuteH) != 0;
  return isVowel(first);
}

}  // namespace

bool isUpperBeyondAscii(char32_t c) {
  return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
         std::find(kUpperBeyondLatin1.begin(), kUpperBeyondLatin1.end(), c) != kUpperBeyondLatin1.end();
}

bool isLowerBeyondAscii(char32_t c) {
  return (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
         std::find(kLowerOfThem.begin(), kLowerOfThem.end(), c) != kLowerOfThem.end();
}

bool isLetterBeyondAscii(char32_t c) {
  if (c < 0x100) return isUpper(c) || isLower(c);
  // Other scripts, to tell where a word ends; general punctuation and symbols (U+2000 to U+2BFF), CJK
  // punctuation and the specials are not letters.
  return c < 0x2000 || (c >= 0x2C00 && (c < 0x3000 || c > 0x303F) && (c < 0xFE00 || c > 0xFFFF));
}

char32_t toLower(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  for (std::size_t i = 0; i < kUpperBeyondLatin1.size(); ++i) {
    if (kUpperBeyondLatin1[i] == c) return kLowerOfThem[i];
  }
  return c;
}

char32_t toUpper(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  for (std::size_t i = 0; i < kLowerOfThem.size(); ++i) {
    if (kLowerOfThem[i] == c) return kUpperBeyondLatin1[i];
  }
  return c;
}

bool opensSentence(char32_t c) {
  // Blanks, no-break spaces, opening quotes, brackets, dashes, inverted marks.
  constexpr std::u32string_view kOpening = U" \t\u00A0\u202F«‹\"'“‘„([-–—¿¡";
  return kOpening.find(c) != std::u32string_view::npos;
}

bool closesSentence(char32_t c) {
  // Blanks, no-break spaces, closing quotes, brackets.
  switch (c) {
    case ' ': case '\t': case kNoBreakSpace: case kNarrowNoBreakSpace: case kClosingGuillemet: case U'›':
    case '"': case '\'': case U'”': case kRightSingleQuote: case ')': case ']':
      return true;
    default:
      return false;
  }
}

std::u32string toLower(std::u32string_view word) {
  std::u32string lower(word);
  for (char32_t& c : lower) c = toLower(c);
  return lower;
}

std::string toUtf8(std::u32string_view text) {
  std::string utf8;
  for (const char32_t c : text) appendUtf8(utf8, c);
  return utf8;
}

WordFacts factsOf(std::u32string_view word) {
  if (word.empty()) return 0;
  if (const WordFacts facts = lexiconFacts(lexiconForm(word)); facts != 0 || !isCapitalized(word)) return facts;
  const std::u32string lower = toLower(word);
  if (const WordFacts facts = lexiconFacts(lexiconForm(lower)); facts != 0 || !isInCapitals(word)) return facts;
  std::u32string capitalized = lower;
  capitalized[0] = toUpper(capitalized[0]);
  return lexiconFacts(lexiconForm(capitalized));
}

Ending endingOf(std::u32string_view lower) {
  if (lower.size() > 7) return Ending::none;
  struct Named {
    std::u32string_view word;
    Ending ending;
  };
  static constexpr Named kEndings[] = {
      {U"de", Ending::de},          {U"à", Ending::a},           {U"le", Ending::le},
      {U"la", Ending::la},          {U"je", Ending::eliding},    {U"me", Ending::eliding},
      {U"te", Ending::eliding},     {U"se", Ending::eliding},    {U"ne", Ending::eliding},
      {U"que", Ending::eliding},    {U"jusque", Ending::eliding}, {U"ce", Ending::ce},
      {U"lorsque", Ending::lorsque}, {U"puisque", Ending::lorsque}, {U"quoique", Ending::lorsque},
      {U"si", Ending::si},          {U"quelque", Ending::quelque}, {U"presque", Ending::presque},
      {U"ma", Ending::possessive},  {U"ta", Ending::possessive}, {U"sa", Ending::possessive},
      {U"du", Ending::du},          {U"au", Ending::au},         {U"beau", Ending::beau},
      {U"nouveau", Ending::beau},   {U"vieux", Ending::beau},    {U"fou", Ending::beau},
      {U"mou", Ending::beau},
  };
  for (const Named& named : kEndings) {
    if (named.word == lower) return named.ending;
  }
  return Ending::none;
}

Ending elidedEndingOf(std::u32string_view lower) {
  if (lower.size() < 2 || !isApostrophe(lower.back())) return Ending::none;
  const std::u32string_view stem = lower.substr(0, lower.size() - 1);
  if (stem == U"l") return Ending::le;
  const Ending ending = endingOf(std::u32string(stem) + U'e');
  switch (ending) {
    case Ending::de:
    case Ending::eliding:
    case Ending::ce:
    case Ending::lorsque:
    case Ending::quelque:
    case Ending::presque:
      return ending;
    default:
      return stem == U"s" ? Ending::si : Ending::none;
  }
}

bool meetsTheWordBefore(char32_t first) {
  const char32_t lower = toLower(first);
  return isVowel(lower) || lower == 'h' || lower == 'l';
}

StartingWord startingWord(std::u32string_view word, std::u32string_view follower, WordFacts facts) {
  StartingWord starting;
  if (word.empty() || !meetsTheWordBefore(word[0])) return starting;
  const char32_t first = toLower(word[0]);
  // The grammatical words looked for are short: a longer word is not read in small letters.
  constexpr std::size_t kLongestGrammaticalWord = 10;  // "lesquelles"
  std::u32string lower;
  if (word.size() <= kLongestGrammaticalWord) lower = toLower(word);
  if (lower == word && isOneOf(lower, {U"le", U"les"})) {
    starting.contraction = true;
    if (!follower.empty() && contractsBefore(follower, factsOf(follower))) {
      starting.faultyAfter = bit(Ending::de) | bit(Ending::a);
    }
    return starting;
  }
  if (isOneOf(lower, {U"lequel", U"lesquels", U"lesquelles"})) {
    starting.contraction = true;
    starting.faultyAfter = bit(Ending::de) | bit(Ending::a);
    return starting;
  }
  if (first == 'l') return starting;
  // After the word before it, a word with a capital is a name: the lexicon's own ("Orléans", "Hambourg"),
  // or one it does not know ("Horla", a menu's "Actions"), a letter ("le paquet A") or an acronym.
  const bool name = isCapitalized(word);
  if (name) facts = word.size() > 1 ? lexiconFacts(lexiconForm(word)) : 0;
  starting.conjunction = (facts & kConjunctionOnly) != 0;
  Endings& faulty = starting.faultyAfter;
  if (takesElision(word, facts)) {
    const bool grammatical = (facts & kGrammatical) != 0;
    const bool nounOrAdjective = (facts & kNounOrAdjective) != 0 && !grammatical;
    faulty |= bit(Ending::de) | bit(Ending::eliding);
    // "la une" is a newspaper's front page, "le un" the number: "l'une", "l'un" are other words.
    if (!isOneOf(lower, {U"un", U"une"})) faulty |= bit(Ending::le) | bit(Ending::la);
    if ((facts & kFiniteEtre) != 0 || (nounOrAdjective && (facts & kMasculine) != 0)) faulty |= bit(Ending::ce);
    if (nounOrAdjective) faulty |= bit(Ending::possessive);
    // Not before a verb: "aurait du être" is "dû".
    if ((facts & kSingularNoun) != 0 && (facts & (kGrammatical | kVerb)) == 0) faulty |= bit(Ending::du) | bit(Ending::au);
    // Not before a conjugated verb ("ce qui est beau est rare") nor a determiner ("à nouveau un fichier").
    if ((facts & kMasculineSingular) != 0 && (facts & (kPersonalVerb | kGrammatical)) == 0) faulty |= bit(Ending::beau);
  }
  if (isOneOf(lower, {U"il", U"ils", U"elle", U"elles", U"on", U"un", U"une", U"en"})) faulty |= bit(Ending::lorsque);
  if (isOneOf(lower, {U"il", U"ils"})) faulty |= bit(Ending::si);
  if (isOneOf(lower, {U"un", U"une"})) faulty |= bit(Ending::quelque);
  if (isOneOf(lower, {U"île", U"îles"})) faulty |= bit(Ending::presque);
  return starting;
}

bool contractsBefore(std::u32string_view word, WordFacts facts) {
  if (word.empty() || !isLetter(word[0]) || isUpper(word[0])) return false;
  return (facts & (kVerb | kPreverbalPronoun)) == 0;
}

bool isUnOrUne(std::u32string_view word) { return word.size() <= 3 && isOneOf(toLower(word), {U"un", U"une"}); }

bool marksTheNumberOne(char32_t sign, std::u32string_view follower) {
  return (sign != 0 && std::u32string_view(U",;:.!?…)]»").find(sign) != std::u32string_view::npos) ||
         (follower.size() == 1 && toLower(follower[0]) == U'à');
}

bool isAbbreviation(std::u32string_view word) {
  if (word.size() <= 1) return true;
  const WordFacts facts = factsOf(word);
  return (facts & kKnown) == 0 || (facts & kAbbreviation) != 0;
}

bool startsSentenceWrongly(WordFacts facts) {
  return (facts & kKnown) != 0 && ((facts & kGrammatical) != 0 || (facts & kNounOrAdjective) == 0);
}

std::string mended(Ending ending, std::u32string_view endWord, std::u32string_view startWord,
                   std::u32string_view follower) {
  const std::u32string lowerStart = toLower(startWord);
  std::u32string joint;
  const auto andStart = [&] { return U" " + std::u32string(startWord); };
  switch (ending) {
    case Ending::de:
    case Ending::a:
      if (lowerStart == U"le" || lowerStart == U"les") {
        joint = ending == Ending::de ? (lowerStart == U"le" ? U"du" : U"des") : (lowerStart == U"le" ? U"au" : U"aux");
        if (!follower.empty()) joint += U" " + std::u32string(follower);
      } else if (lowerStart.starts_with(U"le")) {  // "lequel", "lesquels", "lesquelles"
        joint = (ending == Ending::de ? (lowerStart == U"lequel" ? U"du" : U"des")
                                      : (lowerStart == U"lequel" ? U"au" : U"aux")) +
                lowerStart.substr(lowerStart == U"lequel" ? 2 : 3);
      } else {
        joint = U"d'" + std::u32string(startWord);
      }
      break;
    case Ending::ce:
      if ((factsOf(startWord) & kFiniteEtre) != 0) {
        joint = U"c'" + std::u32string(startWord);
      } else {
        joint = U"cet" + andStart();
      }
      break;
    case Ending::possessive:
      joint = std::u32string(1, toLower(endWord[0])) + U"on" + andStart();
      break;
    case Ending::du:
      joint = U"de l'" + std::u32string(startWord);
      break;
    case Ending::au:
      joint = U"à l'" + std::u32string(startWord);
      break;
    case Ending::beau: {
      const std::u32string lowerEnd = toLower(endWord);
      const std::u32string form = lowerEnd == U"vieux" ? U"vieil"
                                  : lowerEnd == U"fou" ? U"fol"
                                  : lowerEnd == U"mou" ? U"mol"
                                                       : lowerEnd.substr(0, lowerEnd.size() - 3) + U"el";
      joint = form + andStart();
      break;
    }
    default:  // every other ending drops its last letter for an apostrophe
      joint = toLower(endWord.substr(0, endWord.size() - 1)) + U"'" + std::u32string(startWord);
      break;
  }
  if (isUpper(endWord[0])) joint[0] = toUpper(joint[0]);
  return toUtf8(joint);
}

}  // namespace jactomat::french
