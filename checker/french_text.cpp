// SPDX-License-Identifier: GPL-3.0-or-later
#include "french_text.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace jactomat::french {
namespace {

// The letters of Windows-1252 beyond Latin-1, upper case then lower case: Š Œ Ž Ÿ, š œ ž ÿ.
constexpr std::array<char32_t, 4> kUpperBeyondLatin1 = {0x0160, 0x0152, 0x017D, 0x0178};
constexpr std::array<char32_t, 4> kLowerOfThem = {0x0161, 0x0153, 0x017E, 0x00FF};

constexpr Word kElidingWords[] = {U"de", U"le",  U"la", U"je",     U"me",      U"te",      U"se",
                                  U"ne", U"que", U"ce", U"jusque", U"lorsque", U"puisque", U"quoique"};

constexpr Word kVowels = U"aeiouàâäéèêëîïôöùûüœæ";

// Words that start with a vowel and yet take no elision: "le onze", "le oui".
constexpr Word kVowelWordsWithoutElision[] = {U"onze", U"onzième", U"onzièmes", U"oui", U"ouistiti", U"ouistitis"};

// Words of aspirated h, whole ("hall", which would take in "hallucination"; "haï", which would take in
// "Haïti") or as the start of the words made on them ("haut" for "hauteur", "hautain", "haut-parleur").
// No stem starts a word of mute h.
constexpr Word kAspiratedWords[] = {U"hall", U"halls", U"haï", U"haïe", U"haïes", U"haïs", U"haït",
                                    U"hais", U"hait",  U"hue", U"huer", U"huée",  U"huées"};
constexpr Word kAspiratedStems[] = {
    U"hâbleur",  U"hach",     U"haie",   U"haill",    U"hain",      U"haïr",   U"haïss",   U"hâl",       U"halet",
    U"halo",     U"halte",    U"hamac",  U"hamburg",  U"hameau",    U"hameç",  U"hampe",   U"hamster",   U"hanche",
    U"handball", U"handicap", U"hangar", U"hanneton", U"hanse",     U"hant",   U"happ",    U"hara-kiri", U"harangu",
    U"haras",    U"harcel",   U"harcèl", U"hardi",    U"hareng",    U"hargn",  U"haricot", U"haridelle", U"harki",
    U"harnach",  U"harnais",  U"harpe",  U"harpon",   U"haschisch", U"hasard", U"hâte",    U"hâti",      U"hauss",
    U"haut",     U"havre",    U"hayon",  U"hennir",   U"hériss",    U"hernie", U"héron",   U"héros",     U"hêtre",
    U"heurt",    U"hibou",    U"hideu",  U"hiérarch", U"hippie",    U"hiss",   U"hoch",    U"hockey",    U"holding",
    U"holà",     U"holland",  U"homard", U"hongr",    U"hont",      U"hoquet", U"hors",    U"hotte",     U"houblon",
    U"houill",   U"houle",    U"houppe", U"housse",   U"houx",      U"hublot", U"huche",   U"hugu",      U"huit",
    U"hulul",    U"hurl",     U"hutte"};

constexpr bool noneLongerThanListed(std::span<const Word> words) {
  return std::ranges::all_of(words, [](Word w) { return w.size() <= kLongestListedWord; });
}
static_assert(noneLongerThanListed(kElidingWords) && noneLongerThanListed(kVowelWordsWithoutElision) &&
              noneLongerThanListed(kAspiratedWords) && noneLongerThanListed(kAspiratedStems));
static_assert(std::ranges::all_of(kElidingWords, [](Word w) { return w.size() <= kLongestElidingWord; }));

bool isOneOf(Word word, std::span<const Word> words) { return std::ranges::find(words, word) != words.end(); }

// The stems in code point order. No stem starts another, so the one a word starts with, when there is
// one, is the last stem that does not come after the word.
constexpr auto kAspiratedStemsInOrder = [] {
  std::array<Word, std::size(kAspiratedStems)> stems{};
  std::ranges::copy(kAspiratedStems, stems.begin());
  std::ranges::sort(stems);
  return stems;
}();
static_assert(std::ranges::adjacent_find(kAspiratedStemsInOrder, [](Word a, Word b) { return b.starts_with(a); }) ==
              kAspiratedStemsInOrder.end());

bool isAspirated(Word lowerWord) {
  if (isOneOf(lowerWord, kAspiratedWords)) return true;
  const auto after = std::ranges::upper_bound(kAspiratedStemsInOrder, lowerWord);
  return after != kAspiratedStemsInOrder.begin() && lowerWord.starts_with(*std::prev(after));
}

}  // namespace

bool isUpper(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
         std::find(kUpperBeyondLatin1.begin(), kUpperBeyondLatin1.end(), c) != kUpperBeyondLatin1.end();
}

bool isLowerBeyondAscii(char32_t c) {
  return (c >= 0xDF && c <= 0xFF && c != 0xF7) || c == 0x0161 || c == 0x0153 || c == 0x017E;
}

bool isLetterBeyondAscii(char32_t c) {
  if (c < 0x100) return isUpper(c) || isLower(c);
  // Other scripts, to tell where a word ends; general punctuation and symbols (U+2000 to U+2BFF), CJK
  // punctuation and the specials are not letters.
  return c < 0x2000 || (c >= 0x2C00 && (c < 0x3000 || c > 0x303F) && (c < 0xFE00 || c > 0xFFFF));
}

char32_t toLowerBeyondAscii(char32_t c) {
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

bool opensSentenceBesidesLetters(char32_t c) {
  // Blanks, no-break spaces, opening quotes, brackets, dashes, inverted marks.
  constexpr Word kOpening = U" \t\u00A0\u202F«‹\"'“‘„([-–—¿¡";
  return kOpening.find(c) != Word::npos;
}

bool closesSentence(char32_t c) {
  // Blanks, no-break spaces, closing quotes, brackets.
  constexpr Word kClosing = U" \t\u00A0\u202F»›\"'”’)]";
  return kClosing.find(c) != Word::npos;
}

bool elides(Word lowerWord) {
  return lowerWord.size() <= kLongestElidingWord && isOneOf(lowerWord, kElidingWords);
}

bool mayTakeElisionBeyondAscii(char32_t lowerFirst) { return kVowels.find(lowerFirst) != Word::npos; }

bool takesElision(Word lowerWord) {
  if (lowerWord.empty()) return false;
  const char32_t first = lowerWord[0];
  if (kVowels.find(first) != Word::npos) return !isOneOf(lowerWord, kVowelWordsWithoutElision);
  if (first == 'h') return lowerWord.size() > 1 && !isAspirated(lowerWord);
  return lowerWord == U"y";
}

}  // namespace jactomat::french
