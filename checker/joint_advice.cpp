// SPDX-License-Identifier: GPL-3.0-or-later
#include "joint_advice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "french_text.h"
#include "core/names.h"
#include "terminal_text.h"
#include "core/text_encoding.h"

namespace jactomat {
namespace {

using french::Word;

constexpr std::size_t kShownLines = 3;
// Characters read of a word at either end of a fragment: one more than the longest word looked for, so
// that a longer word is told apart from it ("hautement" from "haut", "lorsque" from "que").
constexpr std::size_t kWordLimit = french::kLongestListedWord + 1;
// The words looked for at the end of a fragment: those that elide, with or without their apostrophe.
constexpr std::size_t kEndWordLimit = french::kLongestElidingWord;
// Characters shown of a fragment's first or last piece of text in an example.
constexpr std::size_t kTokenLimit = 32;

constexpr std::string_view kNoBreakSpaceHint = "une espace insécable (U+00A0)";

// Fragments of one class in a section: how many, the first few by line, and the example the first one
// gives.
struct FragmentClass {
  std::uint32_t count = 0;
  std::array<std::uint32_t, kShownLines> starts{};  // of their lines, smallest first
  std::string example;                              // UTF-8

  // Counts a fragment whose line starts at `start`; true when it is the first by line, whose example
  // is then wanted.
  bool add(std::uint32_t start) {
    if (count >= kShownLines && start > starts[kShownLines - 1]) {  // the most common: fragments come in file order
      ++count;
      return false;
    }
    return addAmongTheFirst(start);
  }
  bool empty() const { return count == 0; }

 private:
  [[gnu::noinline]] bool addAmongTheFirst(std::uint32_t start) {
    const std::size_t kept = std::min<std::size_t>(count, kShownLines);
    std::size_t at = kept;
    while (at > 0 && starts[at - 1] > start) --at;
    if (at < kShownLines) {
      for (std::size_t i = std::min(kept, kShownLines - 1); i > at; --i) starts[i] = starts[i - 1];
      starts[at] = start;
    }
    ++count;
    return at == 0;
  }
};

// Signs found, one bit each, to name them in the advice.
constexpr std::array<char32_t, 8> kSigns = {',', '.', french::kEllipsis, ';', ':', '!', '?', french::kClosingGuillemet};
// The first three: the signs that stand right after a word.
constexpr unsigned kDetachedSignBits = 0b111;
unsigned signBit(char32_t c) {
  for (std::size_t i = 0; i < kSigns.size(); ++i) {
    if (kSigns[i] == c) return 1u << i;
  }
  return 0;
}


// A word of a fragment: where it lies in the fragment's bytes, and its first characters in lower case.
struct WordSpan {
  std::size_t from = 0;
  std::size_t to = 0;
  std::array<char32_t, kWordLimit> lower{};
  std::size_t length = 0;  // characters read, at most kWordLimit; 0 when the word is not there
  Word lowerWord() const { return Word(lower.data(), length); }
  bool empty() const { return length == 0; }
};

// For each byte that is a character on its own in a file's encoding (ASCII in either encoding, every
// byte in Windows-1252): that character in lower case when it belongs to a word; 0 otherwise, and for
// the bytes of longer UTF-8 characters. Words are read a byte at a time with it.
using WordBytes = std::array<char32_t, 256>;
const WordBytes& wordBytes(TextEncoding encoding) {
  const auto tableOf = [](unsigned charactersOnTheirOwn) {
    WordBytes bytes{};
    for (unsigned b = 0; b < charactersOnTheirOwn; ++b) {
      const char32_t c = windows1252CodePoint(static_cast<unsigned char>(b));
      if (french::isWordCharacter(c)) bytes[b] = french::toLower(c);
    }
    return bytes;
  };
  static const WordBytes windows1252 = tableOf(256);
  static const WordBytes utf8 = tableOf(0x80);
  return encoding == TextEncoding::utf8 ? utf8 : windows1252;
}

// The characters of a fragment as the window shows them, read where they are needed without converting
// the whole fragment.
class FragmentText {
 public:
  FragmentText(std::string_view bytes, TextEncoding encoding, const WordBytes& wordBytes)
      : bytes_(bytes), utf8_(encoding == TextEncoding::utf8), wordBytes_(wordBytes) {}

  std::string_view bytes() const { return bytes_; }
  // The character whose bytes start at `i`; `next` receives the byte after it.
  char32_t at(std::size_t i, std::size_t& next) const {
    const auto byte = static_cast<unsigned char>(bytes_[i]);
    if (byte < 0x80 || !utf8_) {
      next = i + 1;
      return byte < 0x80 ? byte : windows1252CodePoint(byte);
    }
    char32_t cp = 0;
    const std::size_t length = decodeUtf8(bytes_, i, cp);
    next = i + (length == 0 ? 1 : length);
    return length == 0 ? char32_t{0xFFFD} : cp;
  }
  char32_t at(std::size_t i) const {
    std::size_t next = 0;
    return at(i, next);
  }
  // The first byte of the character that ends right before byte `end`.
  std::size_t startBefore(std::size_t end) const {
    std::size_t i = end - 1;
    if (utf8_) {
      while (i > 0 && end - i < 4 && (static_cast<unsigned char>(bytes_[i]) & 0xC0) == 0x80) --i;
    }
    return i;
  }

  // The character at byte `i` in lower case when it belongs to a word, 0 otherwise; `next` receives the
  // byte after it.
  char32_t wordCharacterAt(std::size_t i, std::size_t& next) const {
    const auto byte = static_cast<unsigned char>(bytes_[i]);
    if (byte < 0x80 || !utf8_) {
      next = i + 1;
      return wordBytes_[byte];
    }
    const char32_t c = at(i, next);
    return french::isWordCharacter(c) ? french::toLower(c) : 0;
  }

  // The first kWordLimit characters of the word that starts at `from` (none when no letter, hyphen or
  // apostrophe is there).
  WordSpan wordFrom(std::size_t from, std::size_t to) const {
    WordSpan word;
    word.from = word.to = from;
    while (word.to < to && word.length < kWordLimit) {
      std::size_t next = 0;
      const char32_t lower = wordCharacterAt(word.to, next);
      if (lower == 0) break;
      word.lower[word.length++] = lower;
      word.to = next;
    }
    return word;
  }
  // Where the word that starts at `from` ends, going on at most kTokenLimit characters.
  std::size_t wordEndFrom(std::size_t from, std::size_t to) const {
    std::size_t i = from;
    for (std::size_t n = 0; i < to && n < kTokenLimit; ++n) {
      std::size_t next = 0;
      if (!french::isWordCharacter(at(i, next))) break;
      i = next;
    }
    return i;
  }
  // The word that ends at `to`; none when it is longer than `longest` characters.
  WordSpan wordBefore(std::size_t from, std::size_t to, std::size_t longest) const {
    WordSpan word;
    word.from = word.to = to;
    while (word.from > from) {
      const std::size_t start = startBefore(word.from);
      std::size_t next = 0;
      const char32_t lower = wordCharacterAt(start, next);
      if (lower == 0) break;
      if (word.length == longest) {
        word.length = 0;
        return word;
      }
      word.lower[word.length++] = lower;
      word.from = start;
    }
    std::reverse(word.lower.begin(), word.lower.begin() + static_cast<std::ptrdiff_t>(word.length));
    return word;
  }
  // Whether the `longest` + 1 bytes before `to` are each a character of a word on their own, so that
  // the word that ends at `to` is longer than `longest` characters: most words are told so at once.
  bool endsInWordLongerThan(std::size_t from, std::size_t to, std::size_t longest) const {
    if (to - from <= longest) return false;
    constexpr std::size_t kEight = sizeof(std::uint64_t);
    if (longest < kEight && to - from >= kEight && areAsciiLetters(bytes_.data() + to - kEight)) return true;
    bool allInWords = true;
    for (std::size_t i = to - longest - 1; i < to; ++i) {
      allInWords &= wordBytes_[static_cast<unsigned char>(bytes_[i])] != 0;
    }
    return allInWords;
  }
  // Whether the eight bytes at `p` are all ASCII letters, tested all at once.
  static bool areAsciiLetters(const char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x80 * kOnes;
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    // Of the bytes below 0x80, only the letters fall between 'a' and 'z' once 0x20 is set in each.
    const std::uint64_t lower = (bytes | (0x20 * kOnes)) & ~kHighs;
    const std::uint64_t fromA = lower + (0x80 - 'a') * kOnes;       // high bit set where the byte is 'a' or more
    const std::uint64_t pastZ = lower + (0x80 - 'z' - 1) * kOnes;   // high bit set where the byte is past 'z'
    return (fromA & ~pastZ & ~bytes & kHighs) == kHighs;
  }
  // Where the blank-free piece of text that starts at `from` ends, going on at most kTokenLimit characters.
  std::size_t tokenEndFrom(std::size_t from, std::size_t to) const {
    std::size_t i = from;
    for (std::size_t n = 0; i < to && n < kTokenLimit; ++n) {
      std::size_t next = 0;
      if (french::isBlank(at(i, next))) break;
      i = next;
    }
    return i;
  }
  // Where the blank-free piece of text that ends at `to` starts, going back at most kTokenLimit characters.
  std::size_t tokenStartBefore(std::size_t from, std::size_t to) const {
    std::size_t i = to;
    for (std::size_t n = 0; i > from && n < kTokenLimit; ++n) {
      const std::size_t start = startBefore(i);
      if (french::isBlank(at(start))) break;
      i = start;
    }
    return i;
  }

 private:
  std::string_view bytes_;
  bool utf8_;
  const WordBytes& wordBytes_;
};

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

// "ligne 3", "lignes 3 et 5", "lignes 3, 5, 9 … et 12 autres": the first lines by number of fragments
// of the classes given (which hold no fragment twice).
std::string linesOf(const IniDocument& file, const std::vector<const FragmentClass*>& classes) {
  std::vector<std::uint32_t> starts;
  std::uint64_t total = 0;
  for (const FragmentClass* c : classes) {
    total += c->count;
    starts.insert(starts.end(), c->starts.begin(), c->starts.begin() + std::min<std::size_t>(c->count, kShownLines));
  }
  std::sort(starts.begin(), starts.end());
  if (starts.size() > kShownLines) starts.resize(kShownLines);
  std::string text = total == 1 ? "ligne " : "lignes ";
  for (std::size_t i = 0; i < starts.size(); ++i) {
    if (i > 0) text += (i + 1 == starts.size() && total == starts.size()) ? " et " : ", ";
    text += std::to_string(file.lineNumberOf(starts[i]));
  }
  if (total > starts.size()) {
    const std::uint64_t others = total - starts.size();
    text += " … et " + std::to_string(others) + (others == 1 ? " autre" : " autres");
  }
  return text;
}

// "« , » et « . »": the signs of a set of sign bits.
std::string signsOf(unsigned bits) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kSigns.size(); ++i) {
    if ((bits & (1u << i)) == 0) continue;
    std::string sign;
    appendUtf8(sign, kSigns[i]);
    names.push_back(inQuotes(sign));
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " et " : ", ";
    text += names[i];
  }
  return text;
}

// The UTF-8 text with its first character in capitals.
std::string capitalized(const std::string& utf8) {
  if (utf8.empty()) return utf8;
  char32_t first = 0;
  const std::size_t length = std::max<std::size_t>(1, decodeUtf8(utf8, 0, first));
  std::string text;
  appendUtf8(text, french::toUpper(first));
  return text + utf8.substr(length);
}

bool startsInCapitals(const std::string& utf8) {
  char32_t first = 0;
  return !utf8.empty() && decodeUtf8(utf8, 0, first) != 0 && french::isUpper(first);
}

// The word "de", "le", ... of `end` elided before `start`: "d'avoir"; "ce" gives "c'est", or "cet"
// before any other word ("cet arbre").
std::string elided(const std::string& end, const std::string& start) {
  if (end.size() == 2 && (end[1] == 'e' || end[1] == 'E') && (end[0] == 'c' || end[0] == 'C')) {
    if (!start.empty() && (start[0] == 'e' || start[0] == 'E')) return end.substr(0, 1) + "'" + start;
    return end + (end[1] == 'E' ? "T " : "t ") + start;
  }
  return end.substr(0, end.size() - 1) + "'" + start;  // every word that elides ends in "e" or "a"
}

// "de" + "le" gives "du", and so on, in the letter case of the first word.
std::string contracted(const std::string& end, const std::string& start) {
  const bool de = end.size() == 2 && (end[0] == 'd' || end[0] == 'D');
  const bool plural = start.size() == 3;
  std::string word = de ? (plural ? "des" : "du") : (plural ? "aux" : "au");
  return startsInCapitals(end) ? capitalized(word) : word;
}

// The earliest by line of the classes given (null ones left out) that hold a fragment, or nullptr.
const FragmentClass* firstByLine(std::initializer_list<const FragmentClass*> classes) {
  const FragmentClass* first = nullptr;
  for (const FragmentClass* c : classes) {
    if (c != nullptr && !c->empty() && (first == nullptr || c->starts[0] < first->starts[0])) first = c;
  }
  return first;
}

// "12,5" for 12.5: a percentage with at most two decimals, in the French way.
std::string percentText(double percent) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", percent);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

// How the fragments of one section start, end, and what they hold inside.
struct JointAdvisor::SectionClasses {
  std::uint32_t number = 0;
  std::uint32_t fragments = 0;

  FragmentClass empty;
  FragmentClass startsWithBlank;
  FragmentClass endsWithBlank;

  // The first word of the first fragment by line that holds more than blanks, for examples.
  std::uint32_t firstStart = UINT32_MAX;
  std::string firstWord;
  FragmentClass startsWithSign;        // ",", ".", "…": a blank comes before it
  FragmentClass startsWithSpacedSign;  // ";", ":", "!", "?", "»": the blank before it is an ordinary one
  FragmentClass startsWithVowel;       // a word that takes elision, but "à"
  FragmentClass startsWithA;           // "à", before which "ce" stays ("ce à quoi")
  FragmentClass startsWithLe;
  FragmentClass startsWithLes;
  FragmentClass startsInLowerCase;
  unsigned startSigns = 0;

  FragmentClass endsEliding;  // a word that elides, but "ce"
  FragmentClass endsWithCe;
  FragmentClass endsElided;  // "l'", "qu'"
  FragmentClass endsWithDe;
  FragmentClass endsWithA;
  FragmentClass endsSentence;
  FragmentClass endsWithGuillemet;     // "«", which the joint's ordinary blank follows
  FragmentClass endsWithoutFinalSign;  // looked at in the last section only

  FragmentClass spacedSignAfterBlank;
  FragmentClass guillemetBeforeBlank;
  unsigned insideSigns = 0;
};

// Puts each fragment of a section in the classes of how it starts, how it ends and what it holds.
class JointAdvisor::Classifier {
 public:
  explicit Classifier(const IniDocument& file) : file_(file), encoding_(file.encoding()) {}

  // The classes of the fragments of a section, read again from the file.
  SectionClasses classifyAgain(std::uint32_t number, bool last) const {
    SectionClasses classes;
    classes.number = number;
    classes.fragments = file_.fragmentCount(number);
    file_.forEachFragment(number, [&](const IniDocument::Fragment& fragment) {
      classify(fragment.text, fragment.start, last, classes);
    });
    return classes;
  }

  // Puts the fragment `used` (what reaches a text) whose line starts at `start` in its classes; `last`
  // tells that its section is the last one of the text.
  void classify(std::string_view used, std::uint32_t start, bool last, SectionClasses& c) const {
    classifyFragment(FragmentText(used, encoding_, wordBytes_), start, last, c);
  }

 private:
  std::string shown(const FragmentText& text, std::size_t from, std::size_t to) const {
    return file_.shown(text.bytes().substr(from, to - from));
  }

  void classifyFragment(const FragmentText& text, std::uint32_t start, bool last, SectionClasses& c) const {
    const std::string_view bytes = text.bytes();
    if (bytes.empty()) {
      c.empty.add(start);
      return;
    }
    // Blanks are single bytes in both encodings.
    std::size_t from = 0;
    std::size_t to = bytes.size();
    while (from < to && isBlankByte(bytes[from])) ++from;
    while (to > 0 && isBlankByte(bytes[to - 1])) --to;
    if (from > 0) c.startsWithBlank.add(start);
    if (to < bytes.size()) c.endsWithBlank.add(start);
    if (from >= to) return;  // blanks only

    classifyStart(text, from, to, start, c);
    classifyEnd(text, from, to, start, last, c);
    classifyInside(text, from, to, start, c);
  }

  void classifyStart(const FragmentText& text, std::size_t from, std::size_t to, std::uint32_t start,
                     SectionClasses& c) const {
    std::size_t afterFirst = 0;
    const char32_t first = text.at(from, afterFirst);
    if (start < c.firstStart) {
      c.firstStart = start;
      const bool startsWithWord = french::isWordCharacter(first);
      c.firstWord = shown(text, from, startsWithWord ? text.wordEndFrom(from, to) : text.tokenEndFrom(from, to));
    }
    if (french::followsWordDirectly(first)) {
      c.startsWithSign.add(start);
      c.startSigns |= signBit(first);
    } else if (french::takesSpaceBefore(first)) {
      c.startsWithSpacedSign.add(start);
      c.startSigns |= signBit(first);
    }
    // Only a word that may take elision, "le", "les" or "à" is of use: others are not read.
    const char32_t lowerFirst = french::toLower(first);
    if (french::mayTakeElision(lowerFirst) || lowerFirst == 'l') classifyFirstWord(text, from, to, start, c);
    // The first letter, past opening quotes, brackets and dashes.
    std::size_t i = from;
    char32_t letter = first;  // the character at i
    for (std::size_t n = 0, next = afterFirst; n < kTokenLimit && french::opensSentence(letter); ++n) {
      i = next;
      if (i == to) break;
      letter = text.at(i, next);
    }
    if (i < to && french::isLower(letter) && c.startsInLowerCase.add(start)) {
      c.startsInLowerCase.example = shown(text, i, text.wordEndFrom(i, to));
    }
  }

  // The word that starts the fragment: one that takes elision, "à", "le" or "les".
  void classifyFirstWord(const FragmentText& text, std::size_t from, std::size_t to, std::uint32_t start,
                         SectionClasses& c) const {
    const WordSpan word = text.wordFrom(from, to);
    if (word.empty()) return;
    const Word lower = word.lowerWord();
    FragmentClass* wordClass = nullptr;
    if (lower == U"à") {
      wordClass = &c.startsWithA;
    } else if (french::takesElision(lower)) {
      wordClass = &c.startsWithVowel;
    } else if (lower == U"le") {
      wordClass = &c.startsWithLe;
    } else if (lower == U"les") {
      wordClass = &c.startsWithLes;
    }
    if (wordClass != nullptr && wordClass->add(start)) {
      wordClass->example = shown(text, from, text.wordEndFrom(from, to));
    }
  }

  void classifyEnd(const FragmentText& text, std::size_t from, std::size_t to, std::uint32_t start, bool last,
                   SectionClasses& c) const {
    const char32_t final = text.at(text.startBefore(to));
    // Every word looked for here is short and ends in "e", "a", "à" or an apostrophe: others are not read.
    const char32_t lowerFinal = french::toLower(final);
    if ((lowerFinal == 'e' || lowerFinal == 'a' || lowerFinal == U'à' || french::isApostrophe(final)) &&
        !text.endsInWordLongerThan(from, to, kEndWordLimit)) {
      classifyLastWord(text, from, to, start, c);
    }
    if (french::endsSentence(final) && !endsWithEtc(text, from, to)) {
      if (c.endsSentence.add(start)) c.endsSentence.example = shown(text, text.tokenStartBefore(from, to), to);
    } else if (final == french::kOpeningGuillemet) {
      c.endsWithGuillemet.add(start);
    }
    if (last) {
      std::size_t i = to;
      while (i > from && french::closesSentence(text.at(text.startBefore(i)))) i = text.startBefore(i);
      if (i == from || !french::endsSentence(text.at(text.startBefore(i)))) {
        if (c.endsWithoutFinalSign.add(start)) {
          c.endsWithoutFinalSign.example = shown(text, text.tokenStartBefore(from, to), to);
        }
      }
    }
  }

  // The word that ends the fragment: one that elides, elided or not, "de" or "à".
  void classifyLastWord(const FragmentText& text, std::size_t from, std::size_t to, std::uint32_t start,
                        SectionClasses& c) const {
    const WordSpan word = text.wordBefore(from, to, kEndWordLimit);
    if (word.empty()) return;
    const Word lower = word.lowerWord();
    FragmentClass* wordClass = nullptr;
    if (lower == U"ce") {
      wordClass = &c.endsWithCe;
    } else if (french::elides(lower)) {
      wordClass = &c.endsEliding;
    } else if (lower.size() >= 2 && french::isApostrophe(lower.back()) && elidedForm(lower)) {
      wordClass = &c.endsElided;
    }
    if (wordClass != nullptr && wordClass->add(start)) wordClass->example = shown(text, word.from, word.to);
    FragmentClass* contraction = lower == U"de" ? &c.endsWithDe : lower == U"à" ? &c.endsWithA : nullptr;
    if (contraction != nullptr && contraction->add(start)) contraction->example = shown(text, word.from, word.to);
  }

  // "l'", "qu'", "jusqu'": a word that elides, written elided.
  static bool elidedForm(Word lower) {
    std::u32string full(lower.substr(0, lower.size() - 1));
    full += U'e';
    return french::elides(full);
  }

  // "etc." ends a list, not always a sentence.
  static bool endsWithEtc(const FragmentText& text, std::size_t from, std::size_t to) {
    const std::size_t dot = text.startBefore(to);
    return text.at(dot) == '.' && text.wordBefore(from, dot, kEndWordLimit).lowerWord() == U"etc";
  }

  // A ";", ":", "!", "?" or "»" right after an ordinary blank, and a "«" right before one. These signs
  // are ASCII, or in Windows-1252 single bytes 0xAB and 0xBB, or in UTF-8 the pairs C2 AB and C2 BB, in
  // which C2 starts no other character: found on the bytes, they are the characters the window shows.
  void classifyInside(const FragmentText& text, std::size_t from, std::size_t to, std::uint32_t start,
                      SectionClasses& c) const {
    const std::string_view bytes = text.bytes();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool utf8 = encoding_ == TextEncoding::utf8;
    bool spacedSign = false;
    bool guillemet = false;
    const auto look = [&](std::size_t i) {
      const unsigned char b = data[i];
      if (!kSignBytes[b]) return;
      if (b == 0xAB || b == 0xBB) {
        std::size_t signStart = i;
        if (utf8) {
          if (i == from || data[i - 1] != 0xC2) return;
          signStart = i - 1;
        }
        if (b == 0xBB && signStart > from && isBlankByte(bytes[signStart - 1])) {
          spacedSign = true;
          c.insideSigns |= signBit(french::kClosingGuillemet);
        } else if (b == 0xAB && i + 1 < to && isBlankByte(bytes[i + 1])) {
          guillemet = true;
        }
      } else if (i > from && isBlankByte(bytes[i - 1])) {
        spacedSign = true;
        c.insideSigns |= signBit(b);
      }
    };
    for (std::size_t i = from; i < to; ++i) look(i);
    if (spacedSign) c.spacedSignAfterBlank.add(start);
    if (guillemet) c.guillemetBeforeBlank.add(start);
  }

  // Bytes that are, or end, one of ";", ":", "!", "?", "«", "»".
  static constexpr std::array<unsigned char, 256> kSignBytes = [] {
    std::array<unsigned char, 256> table{};
    for (const unsigned char sign : {';', ':', '!', '?'}) table[sign] = 1;
    table[0xAB] = table[0xBB] = 1;
    return table;
  }();

  const IniDocument& file_;
  const TextEncoding encoding_;
  const WordBytes& wordBytes_ = wordBytes(encoding_);
};

// Gives the advice of each joint from the classes of the fragments on either side of it.
class JointAdvisor::Adviser {
 public:
  Adviser(const IniDocument& file, const std::function<void(Finding)>& advise, std::optional<std::uint64_t> textCount)
      : file_(file), advise_(advise), textCount_(textCount) {}

  void adviseAtStart(const SectionClasses& s) const {
    if (!s.startsWithBlank.empty()) {
      emit(
          "blanc au début du texte : le programme commence déjà chaque texte par une espace ; retirer le blanc au "
          "début des fragments de " +
              name(s),
          {{"", {&s.startsWithBlank}}}, s.startsWithBlank.count, s.fragments);
    }
    if (const std::uint64_t signs = count({&s.startsWithSign, &s.startsWithSpacedSign}); signs != 0) {
      emit("ponctuation au début du texte : des fragments de " + name(s) + " commencent par " + signsOf(s.startSigns) +
               " ; les réécrire pour que le texte commence par un mot",
           {{"", {&s.startsWithSign, &s.startsWithSpacedSign}}}, signs, s.fragments);
    }
    if (!s.startsInLowerCase.empty()) {
      const std::string& word = s.startsInLowerCase.example;
      emit("minuscule au début du texte : " + inQuotes(word) + " commence un texte ; écrire " +
               inQuotes(capitalized(word)) + ", une majuscule au début de chaque fragment de " + name(s),
           {{"", {&s.startsInLowerCase}}}, s.startsInLowerCase.count, s.fragments);
    }
  }

  void adviseInside(const SectionClasses& s) const {
    if (!s.spacedSignAfterBlank.empty()) {
      emit("signe qui peut partir seul à la ligne dans " + name(s) + " : " + signsOf(s.insideSigns) +
               " après un blanc ordinaire, où une ligne peut se couper ; remplacer ce blanc par " + noBreakSpaceHint(),
           {{"", {&s.spacedSignAfterBlank}}}, s.spacedSignAfterBlank.count, s.fragments);
    }
    if (!s.guillemetBeforeBlank.empty()) {
      emit("guillemet qui peut rester seul en fin de ligne dans " + name(s) +
               " : « « » suivi d'un blanc ordinaire, où une ligne peut se couper ; remplacer ce blanc par " +
               noBreakSpaceHint(),
           {{"", {&s.guillemetBeforeBlank}}}, s.guillemetBeforeBlank.count, s.fragments);
    }
  }

  void adviseBetween(const SectionClasses& a, const SectionClasses& b) const {
    const std::string where = "entre " + name(a) + " et " + name(b);
    const std::uint64_t ends = a.fragments;
    const std::uint64_t starts = b.fragments;
    const std::uint64_t all = ends * starts;

    // Two blanks: a fragment of a that ends with a blank or is empty, or one of b that starts with one.
    const std::uint64_t blankEnds = count({&a.endsWithBlank, &a.empty});
    if (blankEnds != 0 || !b.startsWithBlank.empty()) {
      std::string message =
          "deux blancs de suite " + where + " : le programme met déjà une espace entre deux fragments ; ";
      if (!a.endsWithBlank.empty() || !b.startsWithBlank.empty()) {
        message += "retirer les blancs en trop";
        if (!a.empty.empty()) message += " et ";
      }
      if (!a.empty.empty()) {
        message +=
            "remplacer chaque fragment vide par des variantes des fragments voisins, avec et sans ce qui est "
            "facultatif";
      }
      const std::uint64_t clean = (ends - blankEnds) * (starts - b.startsWithBlank.count);
      emit(message,
           {{"fin de fragment", {&a.endsWithBlank}},
            {"fragment vide", {&a.empty}},
            {"début de fragment", {&b.startsWithBlank}}},
           all - clean, all);
    }

    if (!a.endsElided.empty()) {
      const std::string& end = a.endsElided.example;
      const std::string& start = b.firstWord;  // empty when b holds only blanks
      const std::string example = start.empty() ? inQuotes(end) + " suivi d'un blanc"
                                                : inQuotes(end) + " suivi de " + inQuotes(start) + " donne " +
                                                      inQuotes(end + " " + start) + ",";
      emit("élision en fin de fragment " + where + " : " + example +
               " car le programme met une espace entre deux fragments ; commencer plutôt les fragments de " + name(b) +
               " par le mot élidé" + (start.empty() ? "" : " (" + inQuotes(end + start) + ")"),
           {{"", {&a.endsElided}}}, a.endsElided.count * starts, all);
    }

    // Every word that elides before every word that takes elision, but "ce" before "à" ("ce à quoi").
    const std::uint64_t vowels = b.startsWithVowel.count;
    const std::uint64_t elisions = a.endsEliding.count * (vowels + b.startsWithA.count) + a.endsWithCe.count * vowels;
    if (elisions != 0) {
      const FragmentClass* end = firstByLine(
          {vowels + b.startsWithA.count != 0 ? &a.endsEliding : nullptr, vowels != 0 ? &a.endsWithCe : nullptr});
      const FragmentClass* start =
          end == &a.endsWithCe ? &b.startsWithVowel : firstByLine({&b.startsWithVowel, &b.startsWithA});
      emit("élision manquée " + where + " : " + inQuotes(end->example) + " suivi de " + inQuotes(start->example) +
               " donne " + inQuotes(end->example + " " + start->example) + " ; écrire " +
               inQuotes(elided(end->example, start->example)) + " ou réécrire le fragment",
           {{"fins", {&a.endsEliding, &a.endsWithCe}}, {"débuts", {&b.startsWithVowel, &b.startsWithA}}}, elisions,
           all);
    }

    const std::uint64_t contractions =
        count({&a.endsWithDe, &a.endsWithA}) * count({&b.startsWithLe, &b.startsWithLes});
    if (contractions != 0) {
      const FragmentClass* end = firstByLine({&a.endsWithDe, &a.endsWithA});
      const FragmentClass* start = firstByLine({&b.startsWithLe, &b.startsWithLes});
      emit("contraction manquée " + where + " : " + inQuotes(end->example) + " suivi de " + inQuotes(start->example) +
               " donne " + inQuotes(end->example + " " + start->example) + " ; écrire " +
               inQuotes(contracted(end->example, start->example)) +
               " ou réécrire le fragment (sauf devant un verbe : « de le faire » est juste)",
           {{"fins", {&a.endsWithDe, &a.endsWithA}}, {"débuts", {&b.startsWithLe, &b.startsWithLes}}}, contractions,
           all);
    }

    if (!b.startsWithSign.empty()) {
      emit("ponctuation détachée " + where +
               " : le programme met une espace avant chaque fragment, le texte aura "
               "donc un blanc avant " +
               signsOf(b.startSigns & kDetachedSignBits) + " ; finir plutôt les fragments de " + name(a) +
               " par ce signe",
           {{"", {&b.startsWithSign}}}, b.startsWithSign.count * ends, all);
    }

    if (!b.startsWithSpacedSign.empty()) {
      emit("signe qui peut partir seul à la ligne " + where + " : " + signsOf(b.startSigns & ~kDetachedSignBits) +
               " en début de fragment suit l'espace ordinaire que le programme met entre les fragments, où une ligne "
               "peut se couper ; finir plutôt les fragments de " +
               name(a) + " par ce signe, précédé d'" + noBreakSpaceHint(),
           {{"", {&b.startsWithSpacedSign}}}, b.startsWithSpacedSign.count * ends, all);
    }

    if (!a.endsWithGuillemet.empty()) {
      emit("guillemet qui peut rester seul en fin de ligne " + where +
               " : « « » en fin de fragment est suivi de l'espace ordinaire que le programme met entre les "
               "fragments ; commencer plutôt les fragments de " +
               name(b) + " par « « » suivi d'" + noBreakSpaceHint(),
           {{"", {&a.endsWithGuillemet}}}, a.endsWithGuillemet.count * starts, all);
    }

    const std::uint64_t capitals = std::uint64_t{a.endsSentence.count} * b.startsInLowerCase.count;
    if (capitals != 0) {
      const std::string& word = b.startsInLowerCase.example;
      emit("minuscule après une fin de phrase " + where + " : " + inQuotes(a.endsSentence.example) + " suivi de " +
               inQuotes(word) + " ; écrire " + inQuotes(capitalized(word)) + " ou finir le fragment sans fin de phrase",
           {{"fins", {&a.endsSentence}}, {"débuts", {&b.startsInLowerCase}}}, capitals, all);
    }
  }

  void adviseAtEnd(const SectionClasses& s) const {
    if (const std::uint64_t blanks = count({&s.endsWithBlank, &s.empty}); blanks != 0) {
      std::string message = "blanc à la fin du texte : ";
      if (!s.endsWithBlank.empty()) {
        message += "retirer le blanc à la fin des fragments de " + name(s);
        if (!s.empty.empty()) message += " ; ";
      }
      if (!s.empty.empty()) {
        message +=
            "un fragment vide de la dernière section laisse le texte finir par l'espace que le programme met avant "
            "lui : le remplacer par des variantes des fragments de la section précédente";
      }
      emit(message, {{"fin de fragment", {&s.endsWithBlank}}, {"fragment vide", {&s.empty}}}, blanks, s.fragments);
    }
    if (!s.endsWithoutFinalSign.empty()) {
      emit("ponctuation finale manquante à la fin du texte : " + inQuotes(s.endsWithoutFinalSign.example) +
               " finit le texte ; finir les fragments de " + name(s) + " par « . », « ! », « ? » ou « … »",
           {{"", {&s.endsWithoutFinalSign}}}, s.endsWithoutFinalSign.count, s.fragments);
    }
  }

 private:

  // Fragments an advice points at, under a label ("fins", "débuts") or none.
  struct LineGroup {
    std::string_view label;
    std::vector<const FragmentClass*> classes;
  };

  // Hands on the advice: its message, then the lines of the fragments involved and the share of the
  // texts it touches, `part` out of every `whole`. It stands at the first of those lines.
  void emit(std::string message, const std::vector<LineGroup>& groups, std::uint64_t part, std::uint64_t whole) const {
    std::string lines;
    std::uint32_t first = UINT32_MAX;
    for (const LineGroup& group : groups) {
      std::uint64_t count = 0;
      for (const FragmentClass* c : group.classes) {
        count += c->count;
        if (!c->empty()) first = std::min(first, c->starts[0]);
      }
      if (count == 0) continue;
      if (!lines.empty()) lines += " ; ";
      if (!group.label.empty()) lines += std::string(group.label) + " : ";
      lines += linesOf(file_, group.classes);
    }
    message += " (" + lines + ") ; " + describeShare(part, whole, textCount_);
    advise_(Finding{file_.lineNumberOf(first), Finding::Kind::advice, std::move(message)});
  }

  static std::string name(const SectionClasses& s) { return inQuotes(sectionName(s.number)); }
  static std::uint64_t count(std::initializer_list<const FragmentClass*> classes) {
    std::uint64_t total = 0;
    for (const FragmentClass* c : classes) total += c->count;
    return total;
  }
  static std::string noBreakSpaceHint() { return std::string(kNoBreakSpaceHint); }

  const IniDocument& file_;
  const std::function<void(Finding)>& advise_;
  const std::optional<std::uint64_t> textCount_;
};

JointAdvisor::JointAdvisor(const IniDocument& file, std::uint32_t sectionsClassifiedOnTheWalk)
    : file_(file),
      sectionCount_(file.sectionCount()),
      classifier_(std::make_unique<Classifier>(file)),
      classifiedOnTheWalk_(std::min(sectionCount_, sectionsClassifiedOnTheWalk)) {}

JointAdvisor::~JointAdvisor() = default;

void JointAdvisor::usedKey(const IniDocument::Section& section, const IniDocument::Key& key) {
  // not a fragment the program draws
  if (key.countingStart != key.start || !key.fragmentNumber || *key.fragmentNumber > section.fragmentCount) return;
  const std::uint64_t number = *section.number;
  if (number > classifiedOnTheWalk_.size()) return;
  std::unique_ptr<SectionClasses>& classes = classifiedOnTheWalk_[number - 1];
  if (!classes) {
    classes = std::make_unique<SectionClasses>();
    classes->number = static_cast<std::uint32_t>(number);
    classes->fragments = section.fragmentCount;
  }
  classifier_->classify(key.used, key.start, number == sectionCount_, *classes);
}

void JointAdvisor::advise(const std::function<void(Finding)>& advise) const {
  const std::uint32_t sections = sectionCount_;
  std::uint64_t textCount = 1;  // up to kTextCountTooLongToRead
  for (std::uint32_t number = 1; number <= sections && textCount < kTextCountTooLongToRead; ++number) {
    const std::uint64_t factor = std::max<std::uint32_t>(file_.fragmentCount(number), 1);
    textCount = factor > kTextCountTooLongToRead / textCount ? kTextCountTooLongToRead
                                                             : std::min(textCount * factor, kTextCountTooLongToRead);
  }
  const Adviser adviser(file_, advise,
                        textCount < kTextCountTooLongToRead ? std::optional<std::uint64_t>(textCount) : std::nullopt);

  std::optional<SectionClasses> previous;
  for (std::uint32_t number = 1; number <= sections; ++number) {
    if (file_.fragmentCount(number) == 0) {  // its part reads "erreur", which the checker reports
      previous.reset();
      continue;
    }
    const bool classified = number <= classifiedOnTheWalk_.size() && classifiedOnTheWalk_[number - 1];
    SectionClasses current = classified ? *classifiedOnTheWalk_[number - 1]
                                        : classifier_->classifyAgain(number, number == sections);
    if (number == 1) {
      adviser.adviseAtStart(current);
    } else if (previous) {
      adviser.adviseBetween(*previous, current);
    }
    adviser.adviseInside(current);
    if (number == sections) adviser.adviseAtEnd(current);
    previous = std::move(current);
  }
}

std::string describeShare(std::uint64_t part, std::uint64_t whole, std::optional<std::uint64_t> textCount) {
  const std::uint64_t divisor = std::gcd(part, whole);
  part /= divisor;
  whole /= divisor;
  if (textCount) {
    const std::uint64_t touched = *textCount / whole * part;
    return "touche " + std::to_string(touched) + (touched == 1 ? " texte" : " textes") + " sur " +
           std::to_string(*textCount);
  }
  const std::string fraction = "(exactement " + std::to_string(part) + " sur " + std::to_string(whole) + ")";
  if (part == whole) return "touche tous les textes";
  const double percent = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  if (percent < 0.005) return "touche moins de 0,01 % des textes " + fraction;
  if (percent >= 99.995) return "touche plus de 99,99 % des textes " + fraction;
  return "touche " + percentText(percent) + " % des textes " + fraction;
}

void adviseOnJoints(const IniDocument& file, const std::function<void(Finding)>& advise,
                    std::uint32_t sectionsClassifiedOnTheWalk) {
  JointAdvisor advisor(file, sectionsClassifiedOnTheWalk);
  file.walk(advisor);
  advisor.advise(advise);
}

}  // namespace jactomat
