// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the advice on joints knows of written French: letters and their case, the signs around which French
// puts its spaces, and what a word at the end of one fragment and the word at the start of the next make
// together: an elision, a contraction or a form before a vowel that the joint misses ("de avoir",
// "de le chat", "ma amie"). What a word is (does a word elide before it, is it a verb, a masculine noun...)
// comes from Grammalecte's lexicon (french_lexicon.h). Characters are Unicode code points, the text as the
// window shows it; letter case is known for the letters a phrase file can hold in either encoding (those
// of Windows-1252).
#include <cstdint>
#include <string>
#include <string_view>

#include "advice/french_lexicon.h"

namespace jactomat::french {

constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kNarrowNoBreakSpace = 0x202F;
constexpr char32_t kEllipsis = 0x2026;          // …
constexpr char32_t kOpeningGuillemet = 0x00AB;  // «
constexpr char32_t kClosingGuillemet = 0x00BB;  // »
constexpr char32_t kRightSingleQuote = 0x2019;  // ’, the typographic apostrophe

// The blanks a text breaks its rows at; the no-break spaces are not among them.
constexpr bool isBlank(char32_t c) { return c == ' ' || c == '\t'; }
constexpr bool isNoBreakSpace(char32_t c) { return c == kNoBreakSpace || c == kNarrowNoBreakSpace; }
constexpr bool isApostrophe(char32_t c) { return c == '\'' || c == kRightSingleQuote; }

bool isUpperBeyondAscii(char32_t c);
bool isLowerBeyondAscii(char32_t c);
bool isLetterBeyondAscii(char32_t c);
inline bool isUpper(char32_t c) { return c < 0x80 ? c >= 'A' && c <= 'Z' : isUpperBeyondAscii(c); }
inline bool isLower(char32_t c) { return c < 0x80 ? c >= 'a' && c <= 'z' : isLowerBeyondAscii(c); }
// A letter of any script; case is known only for the letters of Windows-1252.
inline bool isLetter(char32_t c) { return c < 0x80 ? (c | 0x20) >= 'a' && (c | 0x20) <= 'z' : isLetterBeyondAscii(c); }
char32_t toLower(char32_t c);
char32_t toUpper(char32_t c);
constexpr bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Letters, and the hyphens and apostrophes that join them ("peut-être", "aujourd'hui", "l'").
inline bool isWordCharacter(char32_t c) { return isLetter(c) || c == '-' || isApostrophe(c); }

// A sign that ends a sentence: ".", "!", "?", "…".
constexpr bool endsSentence(char32_t c) { return c == '.' || c == '!' || c == '?' || c == kEllipsis; }
// A sign that French sets apart by a no-break space before it: ";", ":", "!", "?", "»".
constexpr bool takesSpaceBefore(char32_t c) {
  return c == ';' || c == ':' || c == '!' || c == '?' || c == kClosingGuillemet;
}
// A sign that stands right after the word before it: ",", ".", "…", ")", "]".
constexpr bool followsWordDirectly(char32_t c) {
  return c == ',' || c == '.' || c == kEllipsis || c == ')' || c == ']';
}
// A sign that stands right before the word after it: "(", "[".
constexpr bool precedesWordDirectly(char32_t c) { return c == '(' || c == '['; }
// What may come before the first letter of a sentence: blanks, no-break spaces, opening quotes and
// brackets, dashes.
bool opensSentence(char32_t c);
// What may close a sentence after its final sign: closing quotes and brackets, with no-break spaces.
bool closesSentence(char32_t c);

std::u32string toLower(std::u32string_view word);
std::string toUtf8(std::u32string_view text);

// What the lexicon tells of a word as written in a text: the form itself, else, for a word in capitals
// or with a capital first letter, the same word in small letters (or with only its first letter a
// capital). Apostrophes are looked up as the lexicon writes them (’).
WordFacts factsOf(std::u32string_view word);

// A word at the end of a fragment that the word at the start of the next one may not follow as it is.
enum class Ending : std::uint8_t {
  none,
  de,
  a,           // "à"
  le,
  la,
  eliding,     // "je", "me", "te", "se", "ne", "que", "jusque"
  ce,          // "c'" before "est", "cet" before a masculine noun or adjective
  lorsque,     // "lorsque", "puisque", "quoique": elided only before "il", "elle", "on", "un", "une", "en"
  si,          // "s'" before "il", "ils"
  quelque,     // "quelqu'" before "un", "une"
  presque,     // "presqu'" before "île"
  possessive,  // "ma", "ta", "sa": "mon", "ton", "son" before a vowel
  du,          // "de l'" before a vowel
  au,          // "à l'" before a vowel
  beau,        // "beau", "nouveau", "vieux", "fou", "mou": "bel", "nouvel", "vieil", "fol", "mol"
};
// A set of endings, one bit each.
using Endings = std::uint32_t;
constexpr Endings bit(Ending e) { return Endings{1} << static_cast<unsigned>(e); }

// The ending that a word, in small letters, is; Ending::none for any other word.
Ending endingOf(std::u32string_view lowerWord);
// "l'", "qu'", "jusqu'": a word written elided; Ending::none when the word is not one.
Ending elidedEndingOf(std::u32string_view lowerWord);

// How the word that starts a fragment meets the word that ends the fragment before it.
struct StartingWord {
  Endings faultyAfter = 0;     // the endings it may not follow as they are
  bool contraction = false;    // "le", "les", "lequel", "lesquels", "lesquelles": after "de" and "à" they contract
  bool conjunction = false;    // only ever a conjunction ("et", "ou"): "pré-" may stand before it
};
// Whether a word that starts with `first` may meet the word before it in a way the rules look at: one
// that starts with a vowel, "h", "y" or "l" ("le", "les", "lequel"); others need not be read.
bool meetsTheWordBefore(char32_t first);
// `word` as written, and its `facts` (factsOf(word)); `follower`, for "le" and "les", the word after it
// as written, empty when none is (then nothing is said of them here: the word that follows in the next
// fragment decides, see contractsBefore()).
StartingWord startingWord(std::u32string_view word, std::u32string_view follower, WordFacts facts);
// Whether "le" or "les" before `word` (as written, of facts factsOf(word)), after "de" or "à", is the
// article that contracts ("de le chat") rather than a pronoun before a verb ("de le garder", "de les leur
// donner") or the start of a name ("de Le Corbusier").
bool contractsBefore(std::u32string_view word, WordFacts facts);

bool isUnOrUne(std::u32string_view word);
// Whether what follows "un" or "une" makes it the number, not the article: a sign (`sign`, the first
// character after it past blanks that is not a letter, 0 when none is: "augmente de un.") or "à"
// (`follower`, the next word: "de un à deux").
bool marksTheNumberOne(char32_t sign, std::u32string_view follower);
// Whether `word` (as written) is "un" or "une" as the number, followed by `sign` or `follower` as above.
// Before the number, elision may be left out.
inline bool isNumberOne(std::u32string_view word, char32_t sign, std::u32string_view follower) {
  return isUnOrUne(word) && marksTheNumberOne(sign, follower);
}

// Whether the word before a final "." is an abbreviation rather than the end of a sentence: a single
// letter, a word the lexicon does not know ("cf", "env") or gives only as a title or as part of a
// locution ("M", "etc").
bool isAbbreviation(std::u32string_view word);
// Whether a small-letter word of these facts, after a full stop, is one that should have started a new
// sentence with a capital: a grammatical word ("le", "et", "puis"), a verb, an adverb. Not a noun or an
// adjective, with which a sentence seldom starts but a name often does (a command, an argument:
// "périphérique est le fichier..."), nor a word the lexicon does not know, a name written as it is.
bool startsSentenceWrongly(WordFacts facts);

// The joint mended: `ending` (written `endWord`) before `startWord` (followed by `follower` for "le",
// "les"), as French writes them: "d'avoir", "du chat", "duquel", "mon amie", "bel arbre", "c'est".
std::string mended(Ending ending, std::u32string_view endWord, std::u32string_view startWord,
                   std::u32string_view follower);

}  // namespace jactomat::french
