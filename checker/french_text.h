// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the joint advice knows of written French: letters and their case, the words that elide before a
// vowel, the words that take no elision before them, and the signs around which French puts its spaces.
// Characters are Unicode code points, the text as the window shows it; letter case is known for the
// letters a phrase file can hold in either encoding (those of Windows-1252).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jactomat::french {

constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kNarrowNoBreakSpace = 0x202F;
constexpr char32_t kEllipsis = 0x2026;          // …
constexpr char32_t kOpeningGuillemet = 0x00AB;  // «
constexpr char32_t kClosingGuillemet = 0x00BB;  // »
constexpr char32_t kRightSingleQuote = 0x2019;  // ’, the typographic apostrophe

// The blanks a text breaks its rows at; the no-break spaces are not among them.
constexpr bool isBlank(char32_t c) { return c == ' ' || c == '\t'; }
constexpr bool isApostrophe(char32_t c) { return c == '\'' || c == kRightSingleQuote; }

constexpr bool isAsciiUpper(char32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLower(char32_t c) { return c >= 'a' && c <= 'z'; }

bool isUpper(char32_t c);
bool isLowerBeyondAscii(char32_t c);
inline bool isLower(char32_t c) { return c < 0x80 ? isAsciiLower(c) : isLowerBeyondAscii(c); }
// A letter of any script; case is known only for the letters of Windows-1252.
bool isLetterBeyondAscii(char32_t c);
inline bool isLetter(char32_t c) { return c < 0x80 ? isAsciiLower(c | 0x20) : isLetterBeyondAscii(c); }
char32_t toLowerBeyondAscii(char32_t c);
inline char32_t toLower(char32_t c) { return c < 0x80 ? (isAsciiUpper(c) ? c + 0x20 : c) : toLowerBeyondAscii(c); }
char32_t toUpper(char32_t c);
// Letters, and the hyphens and apostrophes that join them ("peut-être", "aujourd'hui", "l'").
inline bool isWordCharacter(char32_t c) { return isLetter(c) || c == '-' || isApostrophe(c); }

// A sign that ends a sentence: ".", "!", "?", "…".
constexpr bool endsSentence(char32_t c) { return c == '.' || c == '!' || c == '?' || c == kEllipsis; }
// A sign that French sets apart by a no-break space before it: ";", ":", "!", "?", "»".
constexpr bool takesSpaceBefore(char32_t c) {
  return c == ';' || c == ':' || c == '!' || c == '?' || c == kClosingGuillemet;
}
// A sign that stands right after the word before it: ",", ".", "…".
constexpr bool followsWordDirectly(char32_t c) { return c == ',' || c == '.' || c == kEllipsis; }
// What may come before the first letter of a sentence: blanks, no-break spaces, opening quotes and
// brackets, dashes.
bool opensSentenceBesidesLetters(char32_t c);
inline bool opensSentence(char32_t c) { return !isLetter(c) && opensSentenceBesidesLetters(c); }
// What may close a sentence after its final sign: closing quotes and brackets, with no-break spaces.
bool closesSentence(char32_t c);

// Words in lower case, as a short run of code points.
using Word = std::u32string_view;

// No word of the lists below is longer, so a word read up to this length tells whether it is one of them,
// and its start whether it starts like one. The words that elide are shorter still.
inline constexpr std::size_t kLongestListedWord = 9;
inline constexpr std::size_t kLongestElidingWord = 7;

// A word starting with this letter, in lower case, may take elision: a vowel, "h" or "y".
bool mayTakeElisionBeyondAscii(char32_t lowerFirst);
inline bool mayTakeElision(char32_t lowerFirst) {
  constexpr std::uint32_t kAsciiLetters = (1u << ('a' - 'a')) | (1u << ('e' - 'a')) | (1u << ('i' - 'a')) |
                                          (1u << ('o' - 'a')) | (1u << ('u' - 'a')) | (1u << ('h' - 'a')) |
                                          (1u << ('y' - 'a'));
  if (lowerFirst < 0x80) return isAsciiLower(lowerFirst) && (kAsciiLetters >> (lowerFirst - 'a') & 1) != 0;
  return mayTakeElisionBeyondAscii(lowerFirst);
}
// "de", "le", "la", "je", "me", "te", "se", "ne", "que", "ce", "jusque", "lorsque", "puisque", "quoique":
// the word drops its last vowel for an apostrophe before a vowel or a mute h.
bool elides(Word lowerWord);
// The word starts with a vowel or a mute h, so that a word that elides does so before it: "avoir",
// "homme", "y"; not "héros", "hasard" and the other words of aspirated h, nor "onze", "oui".
bool takesElision(Word lowerWord);

}  // namespace jactomat::french
