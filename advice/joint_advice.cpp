// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/joint_advice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "core/names.h"
#include "core/text_encoding.h"
#include "advice/french_text.h"
#include "report/share.h"
#include "report/terminal_text.h"

namespace jactomat {
namespace {

using french::Ending;
using french::Endings;
using Text = std::u32string_view;

// The characters of a fragment's bytes as the window shows them.
std::u32string charactersOf(std::string_view bytes, TextEncoding encoding) {
  std::u32string characters;
  characters.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    std::size_t length = 1;
    if (encoding == TextEncoding::windows1252) {
      c = windows1252CodePoint(static_cast<unsigned char>(bytes[i]));
    } else {
      length = decodeUtf8(bytes, i, c);
      if (length == 0) {
        c = 0xFFFD;
        length = 1;
      }
    }
    characters += c;
    i += length;
  }
  return characters;
}

// The sections the program uses, "Section 1" to "Section <count()>", and their fragments: the one place
// where the advice meets the reader.
class UsedSections {
 public:
  explicit UsedSections(const IniDocument& file) : file_(file) {}

  std::uint32_t count() const { return file_.sectionCount(); }
  // 0 when the section's part reads "erreur".
  std::uint32_t fragmentCount(std::uint32_t number) const { return file_.fragmentCount(number); }
  TextEncoding encoding() const { return file_.encoding(); }
  // Each fragment of the section, in file order: the file's bytes of it that reach a text, and where its
  // line stands in the file, which lineOf() tells as a line number (most fragments are never named by
  // line).
  template <typename F>
  void forEachFragment(std::uint32_t number, F&& f) const {
    file_.forEachFragment(number, [&](const IniDocument::Fragment& fragment) { f(fragment.text, fragment.start); });
  }
  std::uint32_t lineOf(std::uint32_t place) const { return file_.lineNumberOf(place); }

 private:
  const IniDocument& file_;
};

// How many sections in a row that give nothing (an empty fragment, or blanks) a fault is followed through.
constexpr std::size_t kLongestEmptyRun = 8;
constexpr std::size_t kShownLines = 3;
// Characters shown of a fragment's first or last piece of text in an example.
constexpr std::size_t kTokenLimit = 32;
constexpr std::string_view kNoBreakSpaceHint = "une espace insécable (U+00A0)";

// ---- Reading a fragment's ends ----

bool isBlankOrNoBreak(char32_t c) { return french::isBlank(c) || french::isNoBreakSpace(c); }
bool isWordOrDigit(char32_t c) { return french::isWordCharacter(c) || french::isDigit(c); }

// The fragment without its blanks and no-break spaces at either end.
Text trimmed(Text text) {
  std::size_t from = 0;
  std::size_t to = text.size();
  while (from < to && isBlankOrNoBreak(text[from])) ++from;
  while (to > from && isBlankOrNoBreak(text[to - 1])) --to;
  return text.substr(from, to - from);
}

// The word (letters, digits, hyphens, apostrophes) that starts at `i`, and the one that ends at `end`.
Text wordAt(Text text, std::size_t i) {
  std::size_t end = i;
  while (end < text.size() && isWordOrDigit(text[end])) ++end;
  return text.substr(i, end - i);
}
// At most `longest` characters of it are read: a longer word is told as the last `longest` characters.
Text wordBefore(Text text, std::size_t end, std::size_t longest = SIZE_MAX) {
  std::size_t start = end;
  while (start > 0 && end - start < longest && isWordOrDigit(text[start - 1])) --start;
  return text.substr(start, end - start);
}
bool hasDigit(Text word) { return std::any_of(word.begin(), word.end(), [](char32_t c) { return french::isDigit(c); }); }

// The piece of text without blanks that ends the fragment, at most kTokenLimit characters of it.
Text lastToken(Text text) {
  std::size_t start = text.size();
  while (start > 0 && text.size() - start < kTokenLimit && !isBlankOrNoBreak(text[start - 1])) --start;
  return text.substr(start);
}

// "…" that ends a quotation or a bracket stands for words left out: "« aptitude … »", "(…)".
bool closesAQuotation(Text text) {
  return text.size() > 1 && std::u32string_view(U"\u00A0\u202F»\"”)]").find(text[1]) != std::u32string_view::npos;
}

// "." then a blank and a small letter: a full stop that does not end a sentence, but stands for itself
// ("appuyer sur . pour").
bool isALiteralFullStop(Text text) {
  return text.size() > 2 && text[0] == '.' && isBlankOrNoBreak(text[1]) && french::isLower(text[2]);
}

// Where the first letter of a sentence would be: past opening quotes, brackets and dashes.
std::size_t pastOpeningMarks(Text text) {
  std::size_t i = 0;
  while (i < text.size() && i < kTokenLimit && !french::isLetter(text[i]) && french::opensSentence(text[i])) {
    if (text[i] == '-' && i + 1 < text.size() && french::isLetter(text[i + 1])) break;  // "-a": an option
    ++i;
  }
  return i;
}

// The word after the first one, past blanks; empty when the fragment ends first or something else comes.
Text secondWord(Text text, Text first) {
  std::size_t i = first.size();
  while (i < text.size() && isBlankOrNoBreak(text[i])) ++i;
  return i < text.size() && french::isLetter(text[i]) ? wordAt(text, i) : Text();
}

// What follows the first word past blanks, when it is not a letter: a sign, or 0 at the end.
char32_t firstSignAfter(Text text, Text first) {
  std::size_t i = first.size();
  while (i < text.size() && isBlankOrNoBreak(text[i])) ++i;
  return i < text.size() && !french::isLetter(text[i]) ? text[i] : 0;
}

// Whether the sign that starts the text is followed, past blanks, by an option of a command: an operator
// of the command rather than punctuation ("! -perm", "; -exec").
bool beforeAnOption(Text text) {
  std::size_t i = 1;
  while (i < text.size() && isBlankOrNoBreak(text[i])) ++i;
  return i > 1 && i + 1 < text.size() && text[i] == '-' && french::isLetter(text[i + 1]);
}

// Whether the sign at `i` stands as a sign, not as part of a name of a command or file ("./configure",
// ".bak", "?name", "!:mime", ";;&"): the end, a blank or a closing mark follows it, or other signs and then
// one of those ("?!", "!»").
bool standsAlone(Text text, std::size_t i) {
  if (i + 1 < text.size() && text[i] == '.' && text[i + 1] == '.') return false;  // "../", ".../", "..."
  std::size_t after = i + 1;
  while (after < text.size() && std::u32string_view(U",.;:!?…").find(text[after]) != std::u32string_view::npos) {
    ++after;
  }
  if (after == text.size()) return true;
  const char32_t c = text[after];
  return isBlankOrNoBreak(c) || std::u32string_view(U"»\"”’)]").find(c) != std::u32string_view::npos;
}

// A word that stands as a word, not as part of a name of a command or file ("main()", "foo.conf",
// "ext3", "Aptitude::CmdLine"): the end, a blank or a sign that stands alone follows it.
bool standsAsAWord(Text text, std::size_t at, Text word) {
  if (hasDigit(word)) return false;
  const std::size_t after = at + word.size();
  if (after == text.size() || isBlankOrNoBreak(text[after])) return true;
  return std::u32string_view(U",;:!?.…»)\"”").find(text[after]) != std::u32string_view::npos &&
         standsAlone(text, after);
}

// ---- Classes of fragments ----

enum class Blank : std::uint8_t { none, ordinary, noBreak };

Blank blankOf(Text blanks) {
  if (blanks.empty()) return Blank::none;
  return std::any_of(blanks.begin(), blanks.end(), french::isNoBreakSpace) ? Blank::noBreak : Blank::ordinary;
}

enum class StartShape : std::uint8_t {
  nothing,       // an empty fragment, or blanks only: the fragments on either side of it meet
  word,
  detachedSign,  // ",", ".", ")", "]", or "…" before a word: the joint's space comes before it
  spacedSign,    // ";", ":", "!", "?", "»": the joint's space before it is an ordinary one
  hyphenWord,    // "-il", "-t-on"
  other,
};

// How a fragment starts.
struct StartKey {
  StartShape shape = StartShape::nothing;
  Blank blank = Blank::none;
  char32_t sign = 0;                // of a detached or spaced sign
  bool smallLetter = false;         // its first letter, past opening marks, is a small one
  bool smallLetterWord = false;     // ... and starts a word that a full stop before it should have capitalised
  Endings faultyAfter = 0;          // the words that may not end the fragment before it
  bool contraction = false;         // its first word contracts after "de" and "à": "le", "les", "lequel"
  bool contractionPending = false;  // "le" or "les" alone: the next section's first word tells
  bool contractedBefore = false;    // its first word is one that "le" contracts before
  bool numberPending = false;       // "un" or "une" alone: the next section tells whether it is the number
  bool followsNumber = false;       // it starts with "à" or a sign, after which "un" is the number
  bool conjunction = false;         // its first word is only ever a conjunction ("et", "ou")
  bool subjectAfterHyphen = false;  // "-il", "-t-on": a subject pronoun after a hyphen
  auto operator<=>(const StartKey&) const = default;
};

enum class EndShape : std::uint8_t {
  nothing,
  word,
  elided,          // "l'", "qu'"
  fullStop,        // a "." that ends a sentence
  abbreviation,    // a "." that ends an abbreviation: "etc.", "M.", "c.-à-d."
  otherStop,       // "!", "?", "…", "..."
  guillemet,       // "«"
  openingBracket,  // "(", "["
  hyphen,          // "peut-"
  other,
};

// How a fragment ends.
struct EndKey {
  EndShape shape = EndShape::nothing;
  Blank blank = Blank::none;
  char32_t sign = 0;               // of an opening bracket, or "," ending another shape
  Ending ending = Ending::none;     // of a word, written out or elided
  bool lacksFinalSign = false;     // no ".", "!", "?", "…" before closing quotes and brackets
  bool verb = false;               // its last word is a verb
  auto operator<=>(const EndKey&) const = default;
};

// How the fragment `text` starts; `content` is the fragment without its blanks at either end.
StartKey startOf(Text text, Text content) {
  StartKey key;
  if (content.empty()) {
    key.blank = blankOf(text);
    return key;
  }
  key.blank = blankOf(text.substr(0, static_cast<std::size_t>(content.data() - text.data())));
  const char32_t first = content[0];
  const char32_t second = content.size() > 1 ? content[1] : 0;
  // The first word, past opening marks, and what the lexicon tells of it.
  const std::size_t letter = pastOpeningMarks(content);
  const Text firstWord = letter < content.size() && french::isLetter(content[letter]) ? wordAt(content, letter) : Text();
  const french::WordFacts facts = french::factsOf(firstWord);
  if (first == '-' && french::isLetter(second)) {
    key.shape = StartShape::hyphenWord;
    Text word = wordAt(content, 1);
    if (word.starts_with(U"t-")) word.remove_prefix(2);  // "-t-il"
    // In small letters: "-D", "-C" are a command's options.
    key.subjectAfterHyphen = word.size() > 1 && french::isLower(word[0]) && standsAsAWord(content, 1, word) &&
                             (french::factsOf(word) & french::kSubjectPronoun) != 0;
  } else if (first == ')' || first == ']' || (first == french::kEllipsis && !closesAQuotation(content)) ||
             ((first == ',' || first == '.') && standsAlone(content, 0) && !isALiteralFullStop(content))) {
    key.shape = StartShape::detachedSign;
    key.sign = first;
  } else if (french::takesSpaceBefore(first) && (first == french::kClosingGuillemet || standsAlone(content, 0)) &&
             !beforeAnOption(content)) {
    key.shape = StartShape::spacedSign;
    key.sign = first;
  } else if (french::isLetter(first)) {
    key.shape = StartShape::word;
    const Text word = firstWord;  // no opening mark before a letter
    const Text follower = word == U"le" || word == U"les" ? secondWord(content, word) : Text();
    const french::StartingWord starting = french::startingWord(word, follower, facts);
    if (starting.faultyAfter != 0 && standsAsAWord(content, 0, word)) key.faultyAfter = starting.faultyAfter;
    if (key.faultyAfter != 0 && french::isNumberOne(word, firstSignAfter(content, word), secondWord(content, word))) {
      key.faultyAfter &= ~(french::bit(Ending::de) | french::bit(Ending::eliding));
    }
    key.contraction = starting.contraction;
    key.conjunction = starting.conjunction;
    key.contractionPending = starting.contraction && word.size() <= 3 && word.size() == content.size();
    key.numberPending = key.faultyAfter != 0 && word.size() == content.size() && french::isUnOrUne(word);
    key.contractedBefore = french::contractsBefore(word, facts);
  } else {
    key.shape = StartShape::other;
  }
  const bool letterFirst = french::isLetter(first);
  key.followsNumber = french::marksTheNumberOne(letterFirst ? 0 : first, letterFirst ? firstWord : Text());
  if (letter < content.size() && french::isLower(content[letter])) {
    key.smallLetter = true;
    key.smallLetterWord = standsAsAWord(content, letter, firstWord) && french::startsSentenceWrongly(facts);
  }
  return key;
}

// How the fragment `text` ends; `content` is the fragment without its blanks at either end.
EndKey endOf(Text text, Text content) {
  EndKey key;
  if (content.empty()) {
    key.blank = blankOf(text);
    return key;
  }
  const std::size_t contentEnd = static_cast<std::size_t>(content.data() - text.data()) + content.size();
  key.blank = blankOf(text.substr(contentEnd));
  std::size_t closed = content.size();
  while (closed > 0 && french::closesSentence(content[closed - 1])) --closed;
  key.lacksFinalSign = closed == 0 || !french::endsSentence(content[closed - 1]);

  const char32_t last = content.back();
  const char32_t beforeLast = content.size() > 1 ? content[content.size() - 2] : 0;
  if (last == '-') {
    // "peut-": the first part of a hyphenated word, not a name that ends with a hyphen ("dash-", "x-").
    const Text word = wordBefore(content, content.size() - 1);
    const bool head = word.size() > 1 && french::isLower(word[0]) && french::isLetter(beforeLast) &&
                      (french::factsOf(word) & french::kCompoundHead) != 0;
    key.shape = head ? EndShape::hyphen : EndShape::other;
    key.sign = last;
  } else if (isWordOrDigit(last)) {
    // Every word looked for at the end is short ("jusqu'", "lorsque"): of a longer one, only whether it is
    // a verb is wanted.
    constexpr std::size_t kLongestEnding = 7;
    const Text word = wordBefore(content, content.size());
    // A word glued to a sign before it is part of a name or a formula: "'~N'", "x/de".
    const std::size_t start = content.size() - word.size();
    const bool standsAsAWord =
        start == 0 || isBlankOrNoBreak(content[start - 1]) || french::opensSentence(content[start - 1]);
    const std::u32string lower =
        word.size() <= kLongestEnding && standsAsAWord ? french::toLower(word) : std::u32string();
    if (french::isApostrophe(last)) {
      key.ending = french::elidedEndingOf(lower);
      key.shape = key.ending == Ending::none ? EndShape::other : EndShape::elided;
    } else {
      key.shape = EndShape::word;
      if (!lower.empty()) key.ending = french::endingOf(lower);
      key.verb = (french::factsOf(word) & french::kVerb) != 0;
    }
  } else if (last == '.') {
    const Text token = lastToken(content);
    const Text word = wordBefore(content, content.size() - 1);
    if (beforeLast == '.') {
      key.shape = EndShape::otherStop;  // "..."
    } else if (content.size() == 1) {
      key.shape = EndShape::other;  // a full stop alone, detached from its sentence: advised on as such
    } else if (token.substr(0, token.size() - 1).find(U'.') != Text::npos) {
      key.shape = EndShape::abbreviation;  // "c.-à-d.", "e.g."
    } else if (word.empty()) {
      // After a closing mark that closes words, the end of a sentence: "(voir plus haut).", "« non »."; not
      // a full stop that a quotation names ("« .").
      std::size_t closed = content.size() - 1;
      while (closed > 0 && french::closesSentence(content[closed - 1])) --closed;
      const bool afterWords = closed < content.size() - 1 && closed > 0 &&
                              (isWordOrDigit(content[closed - 1]) || french::endsSentence(content[closed - 1]));
      key.shape = afterWords ? EndShape::fullStop : EndShape::other;
    } else if (hasDigit(word)) {
      key.shape = EndShape::abbreviation;  // "1.", "2.": items of a list, ordinals
    } else {
      key.shape = french::isAbbreviation(word) ? EndShape::abbreviation : EndShape::fullStop;
    }
  } else if (french::endsSentence(last)) {
    key.shape = EndShape::otherStop;
  } else if (last == french::kOpeningGuillemet) {
    key.shape = EndShape::guillemet;
  } else if (french::precedesWordDirectly(last) &&
             (beforeLast == 0 || isBlankOrNoBreak(beforeLast) || french::opensSentence(beforeLast))) {
    // Not one glued to what comes before it, part of a name or a formula: "f(", "nom=(", "test/[".
    key.shape = EndShape::openingBracket;
    key.sign = last;
  } else {
    key.shape = EndShape::other;
    if (last == ',') key.sign = last;  // "a, b, …"
  }
  return key;
}

// Fragments of one class in a section: how many, where the first few stand in the file, and the ends of
// the first one, for examples.
struct FragmentClass {
  std::uint32_t count = 0;
  std::array<std::uint32_t, kShownLines> places{};  // in file order
  std::u32string text;  // of the first in the file: its first and last characters, a blank between them

  void add(std::uint32_t place, Text fragment) {
    const std::size_t kept = std::min<std::size_t>(count, kShownLines);
    std::size_t at = kept;
    while (at > 0 && places[at - 1] > place) --at;
    if (at < kShownLines) {
      for (std::size_t i = std::min(kept, kShownLines - 1); i > at; --i) places[i] = places[i - 1];
      places[at] = place;
      if (at == 0) keepEndsOf(fragment);
    }
    ++count;
  }
  bool empty() const { return count == 0; }

 private:
  // Examples show a few words at either end: a long fragment's middle is not kept.
  void keepEndsOf(Text fragment) {
    constexpr std::size_t kKept = 2 * kTokenLimit;
    if (fragment.size() <= 2 * kKept) {
      text = fragment;
    } else {
      text = std::u32string(fragment.substr(0, kKept)) + U' ' + std::u32string(fragment.substr(fragment.size() - kKept));
    }
  }
};

// How the fragments of one section start, end, and what they hold inside.
struct SectionClasses {
  std::uint32_t number = 0;
  std::uint32_t fragments = 0;
  std::map<StartKey, FragmentClass> starts;
  std::map<EndKey, FragmentClass> ends;
  FragmentClass nothing;               // empty, or blanks only
  FragmentClass spacedSignAfterBlank;  // ";", ":", "!", "?", "»" after an ordinary blank
  FragmentClass guillemetBeforeBlank;  // "«" before an ordinary blank
  std::u32string insideSigns;          // the signs found after a blank, each once

  bool contractionPending() const {
    return std::any_of(starts.begin(), starts.end(), [](const auto& s) { return s.first.contractionPending; });
  }
  bool numberPending() const {
    return std::any_of(starts.begin(), starts.end(), [](const auto& s) { return s.first.numberPending; });
  }
};

void classifyInside(Text content, std::uint32_t place, SectionClasses& classes) {
  bool spacedSign = false;
  bool guillemet = false;
  // Looked at around each ordinary blank: what stands before it and after it.
  for (std::size_t i = 1; i + 1 < content.size(); ++i) {
    if (!french::isBlank(content[i])) continue;
    if (content[i - 1] == french::kOpeningGuillemet) guillemet = true;
    const char32_t sign = content[i + 1];
    if (!french::takesSpaceBefore(sign)) continue;
    if (sign != french::kClosingGuillemet && !standsAlone(content, i + 1)) continue;  // "?name"
    spacedSign = true;
    if (classes.insideSigns.find(sign) == std::u32string::npos) classes.insideSigns += sign;
  }
  if (spacedSign) classes.spacedSignAfterBlank.add(place, content);
  if (guillemet) classes.guillemetBeforeBlank.add(place, content);
}

// Puts the fragment of `bytes` in `encoding`, whose line starts at `place`, in its section's classes.
void classifyFragment(SectionClasses& classes, std::string_view bytes, TextEncoding encoding, std::uint32_t place) {
  const std::u32string characters = charactersOf(bytes, encoding);
  const Text text = characters;
  const Text content = trimmed(text);
  classes.starts[startOf(text, content)].add(place, text);
  classes.ends[endOf(text, content)].add(place, text);
  if (content.empty()) {
    classes.nothing.add(place, text);
  } else {
    classifyInside(content, place, classes);
  }
}

SectionClasses classify(const UsedSections& sections, std::uint32_t number) {
  SectionClasses classes;
  classes.number = number;
  classes.fragments = sections.fragmentCount(number);
  sections.forEachFragment(number, [&](std::string_view bytes, std::uint32_t place) {
    classifyFragment(classes, bytes, sections.encoding(), place);
  });
  return classes;
}

// The sections before a section that the advice looks back through: those of a run of sections that give
// nothing, and the one before it.
constexpr std::size_t kSectionsLookedBack = kLongestEmptyRun + 1;

// ---- Writing advice ----

std::string quoted(Text text) { return inQuotes(french::toUtf8(text)); }

std::string capitalized(Text word) {
  std::u32string text(word);
  if (!text.empty()) text[0] = french::toUpper(text[0]);
  return french::toUtf8(text);
}

// "« , » et « . »": signs in the order given.
std::string signsOf(const std::u32string& signs) {
  std::string text;
  for (std::size_t i = 0; i < signs.size(); ++i) {
    if (i > 0) text += i + 1 == signs.size() ? " et " : ", ";
    text += quoted(Text(&signs[i], 1));
  }
  return text;
}

std::string nameOf(const SectionClasses& s) { return inQuotes(sectionName(s.number)); }

// Sections that give nothing between two that meet, and how much of the texts they let meet: `meeting`
// out of every `drawn` of their draws give nothing.
struct EmptyRun {
  std::vector<const SectionClasses*> sections;  // in file order
  std::uint64_t meeting = 1;
  std::uint64_t drawn = 1;

  // " quand « Section 2 » donne un fragment vide", or nothing.
  std::string when() const {
    if (sections.empty()) return {};
    std::string names;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      if (i > 0) names += i + 1 == sections.size() ? " et " : ", ";
      names += nameOf(*sections[i]);
    }
    return " quand " + names + (sections.size() == 1 ? " donne un fragment vide" : " donnent des fragments vides");
  }
};

// Fragments an advice points at, under a label ("fins", "débuts") or none.
struct LineGroup {
  std::string_view label;
  std::vector<const FragmentClass*> classes;
};

// The advice of one rule at one joint as its pairs of classes add up: the share of texts, the classes
// involved, and the pair that gives the example (the first by line).
struct Tally {
  std::uint64_t part = 0;
  std::vector<const FragmentClass*> ends;
  std::vector<const FragmentClass*> starts;
  std::vector<const FragmentClass*> nexts;  // of the section after the start, when it tells
  const FragmentClass* exampleEnd = nullptr;
  const FragmentClass* exampleStart = nullptr;
  const FragmentClass* exampleNext = nullptr;
  Ending ending = Ending::none;

  void add(std::uint64_t texts, const FragmentClass* end, const FragmentClass* start, Ending endingOfPair = Ending::none,
           const FragmentClass* next = nullptr) {
    part += texts;
    const auto keep = [](std::vector<const FragmentClass*>& classes, const FragmentClass* c) {
      if (c != nullptr && std::find(classes.begin(), classes.end(), c) == classes.end()) classes.push_back(c);
    };
    keep(ends, end);
    keep(starts, start);
    keep(nexts, next);
    const auto firstPlace = [](const FragmentClass* c) { return c == nullptr ? 0 : c->places[0]; };
    const auto order = [&](const FragmentClass* e, const FragmentClass* s, const FragmentClass* n) {
      return std::array<std::uint32_t, 3>{firstPlace(e), firstPlace(s), firstPlace(n)};
    };
    if ((exampleEnd == nullptr && exampleStart == nullptr) ||
        order(end, start, next) < order(exampleEnd, exampleStart, exampleNext)) {
      exampleEnd = end;
      exampleStart = start;
      exampleNext = next;
      ending = endingOfPair;
    }
  }
  bool empty() const { return part == 0; }
};

class AdviceWriter {
 public:
  AdviceWriter(const UsedSections& sections, const std::function<void(Finding)>& advise,
               std::optional<std::uint64_t> textCount)
      : sections_(sections), advise_(advise), textCount_(textCount) {}

  // Hands on the advice: its message, then the lines of the fragments involved and the share of the
  // texts it touches, `part` out of every `whole`. It stands at the first of those lines.
  void emit(std::string message, const std::vector<LineGroup>& groups, std::uint64_t part, std::uint64_t whole) const {
    std::string lines;
    std::uint32_t first = UINT32_MAX;
    for (const LineGroup& group : groups) {
      std::uint64_t count = 0;
      for (const FragmentClass* c : group.classes) {
        count += c->count;
        if (!c->empty()) first = std::min(first, c->places[0]);
      }
      if (count == 0) continue;
      if (!lines.empty()) lines += " ; ";
      if (!group.label.empty()) lines += std::string(group.label) + " : ";
      lines += linesOf(group.classes);
    }
    message += " (" + lines + ") ; " + describeShare(part, whole, textCount_);
    advise_(Finding{sections_.lineOf(first), Finding::Kind::advice, std::move(message)});
  }

 private:
  // "ligne 3", "lignes 3 et 5", "lignes 3, 5, 9 … et 12 autres": the first lines of the classes given
  // (which hold no fragment twice).
  std::string linesOf(const std::vector<const FragmentClass*>& classes) const {
    std::vector<std::uint32_t> lines;
    std::uint64_t total = 0;
    for (const FragmentClass* c : classes) {
      total += c->count;
      lines.insert(lines.end(), c->places.begin(), c->places.begin() + std::min<std::size_t>(c->count, kShownLines));
    }
    std::sort(lines.begin(), lines.end());
    if (lines.size() > kShownLines) lines.resize(kShownLines);
    for (std::uint32_t& line : lines) line = sections_.lineOf(line);
    std::string text = total == 1 ? "ligne " : "lignes ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += (i + 1 == lines.size() && total == lines.size()) ? " et " : ", ";
      text += std::to_string(lines[i]);
    }
    if (total > lines.size()) {
      const std::uint64_t others = total - lines.size();
      text += " … et " + std::to_string(others) + (others == 1 ? " autre" : " autres");
    }
    return text;
  }

  const UsedSections& sections_;
  const std::function<void(Finding)>& advise_;
  const std::optional<std::uint64_t> textCount_;
};

// The words of the example of a pair of classes, as written.
Text lastWordOf(const FragmentClass& c) {
  const Text content = trimmed(c.text);
  return wordBefore(content, content.size());
}
Text firstWordOf(const FragmentClass& c) { return wordAt(trimmed(c.text), 0); }

// The advice at each joint of a file, section by section.
class JointRules {
 public:
  JointRules(const UsedSections& sections, const AdviceWriter& writer) : sections_(sections), writer_(writer) {}

  // The joints before `b` (from the start of the text on), what is inside its fragments, and the end of
  // the text when `b` is the last section. `window` holds the sections before it, up to kLongestEmptyRun
  // + 1 of them, and `next`, when there is one, the section after it.
  void adviseAround(const std::deque<SectionClasses>& window, const SectionClasses& b, const SectionClasses* next) const {
    if (b.fragments == 0) return;  // its part reads "erreur", which the checker reports
    EmptyRun run;
    bool reachedStart = true;
    for (auto a = window.rbegin(); a != window.rend(); ++a) {
      if (a->fragments == 0 || a->number + run.sections.size() + 1 != b.number) {
        reachedStart = false;
        break;
      }
      if (run.sections.empty()) adviseBlanksNextTo(*a, b);
      adviseBetween(*a, b, run, next);
      if (a->nothing.empty() || run.sections.size() == kLongestEmptyRun || !grow(run, *a)) {
        reachedStart = false;
        break;
      }
    }
    if (reachedStart && b.number == run.sections.size() + 1) adviseAtStart(b, run);
    adviseInside(b);
    if (b.number == sections_.count()) adviseAtEnd(window, b);
  }

 private:
  // Puts `a`, which gives nothing in some of its draws, in front of the run; false when the share of texts
  // would no longer be written exactly.
  static bool grow(EmptyRun& run, const SectionClasses& a) {
    std::uint64_t drawn = 0;
    if (__builtin_mul_overflow(run.drawn, std::uint64_t{a.fragments}, &drawn)) return false;
    run.sections.insert(run.sections.begin(), &a);
    run.meeting *= a.nothing.count;
    run.drawn = drawn;
    return true;
  }

  // The texts of `a` and `b`, and the run between them: how many there are for each combination of
  // theirs, out of how many. False when the count would overflow.
  static bool sharesOf(std::uint64_t endFragments, const EmptyRun& run, std::uint64_t startFragments,
                       std::uint64_t& whole) {
    std::uint64_t product = 0;
    return !__builtin_mul_overflow(endFragments, run.drawn, &product) &&
           !__builtin_mul_overflow(product, startFragments, &whole);
  }

  void adviseAtStart(const SectionClasses& b, const EmptyRun& run) const {
    std::uint64_t whole = 0;
    if (!sharesOf(1, run, b.fragments, whole)) return;
    const std::string where = "au début du texte" + run.when();
    if (run.sections.empty()) {
      Tally blanks;
      for (const auto& [key, c] : b.starts) {
        if (key.blank != Blank::none) blanks.add(c.count, nullptr, &c);
      }
      if (!blanks.empty()) {
        writer_.emit("blanc " + where +
                         " : le programme commence déjà chaque texte par une espace ; retirer le blanc au début des "
                         "fragments de " +
                         nameOf(b),
                     {{"", blanks.starts}}, blanks.part, whole);
      }
    }
    Tally signs;
    Tally smallLetters;
    std::u32string signList;
    for (const auto& [key, c] : b.starts) {
      if (key.shape == StartShape::detachedSign || key.shape == StartShape::spacedSign) {
        signs.add(c.count * run.meeting, nullptr, &c);
        if (signList.find(key.sign) == std::u32string::npos) signList += key.sign;
      }
      if (key.smallLetter) smallLetters.add(c.count * run.meeting, nullptr, &c);
    }
    std::sort(signList.begin(), signList.end(), signOrder);
    if (!signs.empty()) {
      writer_.emit("ponctuation " + where + " : des fragments de " + nameOf(b) + " commencent par " +
                       signsOf(signList) + " ; les réécrire pour que le texte commence par un mot",
                   startGroups(run, signs.starts), signs.part, whole);
    }
    if (!smallLetters.empty()) {
      const Text content = trimmed(smallLetters.exampleStart->text);
      const Text word = wordAt(content, pastOpeningMarks(content));
      writer_.emit("minuscule " + where + " : " + quoted(word) + " commence un texte ; écrire " +
                       inQuotes(capitalized(word)) + ", une majuscule au début de chaque fragment de " + nameOf(b),
                   startGroups(run, smallLetters.starts), smallLetters.part, whole);
    }
  }

  void adviseAtEnd(const std::deque<SectionClasses>& window, const SectionClasses& b) const {
    // Blanks: a fragment of the last section that ends with one, or is empty.
    std::vector<const FragmentClass*> blankClasses;
    std::vector<const FragmentClass*> emptyClasses;
    std::uint64_t blanks = 0;
    for (const auto& [key, c] : b.ends) {
      if (key.shape == EndShape::nothing && key.blank == Blank::none) {
        emptyClasses.push_back(&c);
        blanks += c.count;
      } else if (key.blank != Blank::none) {
        blankClasses.push_back(&c);
        blanks += c.count;
      }
    }
    if (blanks != 0) {
      std::string message = "blanc à la fin du texte : ";
      if (!blankClasses.empty()) {
        message += "retirer le blanc à la fin des fragments de " + nameOf(b);
        if (!emptyClasses.empty()) message += " ; ";
      }
      if (!emptyClasses.empty()) {
        message +=
            "un fragment vide de la dernière section laisse le texte finir par l'espace que le programme met avant "
            "lui : le remplacer par des variantes des fragments de la section précédente";
      }
      writer_.emit(message, {{"fin de fragment", blankClasses}, {"fragment vide", emptyClasses}}, blanks, b.fragments);
    }

    // The final sign, of the last section's fragments, or of those before fragments that give nothing.
    EmptyRun run;
    const SectionClasses* a = &b;
    auto before = window.rbegin();
    while (true) {
      std::uint64_t whole = 0;
      if (!sharesOf(a->fragments, run, 1, whole)) return;
      Tally unfinished;
      for (const auto& [key, c] : a->ends) {
        if (key.shape != EndShape::nothing && key.lacksFinalSign) unfinished.add(c.count * run.meeting, &c, nullptr);
      }
      if (!unfinished.empty()) {
        const Text content = trimmed(unfinished.exampleEnd->text);
        writer_.emit("ponctuation finale manquante à la fin du texte" + run.when() + " : " + quoted(lastToken(content)) +
                         " finit le texte ; finir les fragments de " + nameOf(*a) +
                         " par « . », « ! », « ? » ou « … »",
                     endGroups(unfinished.ends, run), unfinished.part, whole);
      }
      if (a->nothing.empty() || run.sections.size() == kLongestEmptyRun || !grow(run, *a)) return;
      // Sections in the window come in order, each the one before the last one looked at.
      if (before == window.rend() || before->fragments == 0 || before->number + 1 != a->number) return;
      a = &*before++;
    }
  }

  // What lies inside one section's fragments.
  void adviseInside(const SectionClasses& s) const {
    if (!s.spacedSignAfterBlank.empty()) {
      std::u32string signs = s.insideSigns;
      std::sort(signs.begin(), signs.end(), signOrder);
      writer_.emit("signe qui peut partir seul à la ligne dans " + nameOf(s) + " : " + signsOf(signs) +
                       " après un blanc ordinaire, où une ligne peut se couper ; remplacer ce blanc par " +
                       std::string(kNoBreakSpaceHint),
                   {{"", {&s.spacedSignAfterBlank}}}, s.spacedSignAfterBlank.count, s.fragments);
    }
    if (!s.guillemetBeforeBlank.empty()) {
      writer_.emit("guillemet qui peut rester seul en fin de ligne dans " + nameOf(s) +
                       " : « « » suivi d'un blanc ordinaire, où une ligne peut se couper ; remplacer ce blanc par " +
                       std::string(kNoBreakSpaceHint),
                   {{"", {&s.guillemetBeforeBlank}}}, s.guillemetBeforeBlank.count, s.fragments);
    }
  }

  // What one side of a joint makes wrong whatever is on the other side: blanks, an elided word.
  void adviseBlanksNextTo(const SectionClasses& a, const SectionClasses& b) const {
    const std::string where = "entre " + nameOf(a) + " et " + nameOf(b);
    const std::uint64_t all = std::uint64_t{a.fragments} * b.fragments;

    // Two blanks: a fragment of a that ends with a blank or is empty, or one of b that starts with one.
    std::vector<const FragmentClass*> blankEnds;
    std::vector<const FragmentClass*> emptyEnds;
    std::vector<const FragmentClass*> blankStarts;
    std::uint64_t endsWithBlank = 0;
    std::uint64_t startsWithBlank = 0;
    bool noBreak = false;
    for (const auto& [key, c] : a.ends) {
      const bool empty = key.shape == EndShape::nothing && key.blank == Blank::none;
      if (empty || key.blank != Blank::none) {
        (empty ? emptyEnds : blankEnds).push_back(&c);
        endsWithBlank += c.count;
        noBreak = noBreak || key.blank == Blank::noBreak;
      }
    }
    for (const auto& [key, c] : b.starts) {
      if (key.blank != Blank::none) {
        blankStarts.push_back(&c);
        startsWithBlank += c.count;
        noBreak = noBreak || key.blank == Blank::noBreak;
      }
    }
    if (endsWithBlank != 0 || startsWithBlank != 0) {
      std::string message =
          "deux blancs de suite " + where + " : le programme met déjà une espace entre deux fragments ; ";
      if (!blankEnds.empty() || !blankStarts.empty()) {
        message += noBreak ? "retirer les blancs en trop, espaces insécables comprises" : "retirer les blancs en trop";
        if (!emptyEnds.empty()) message += " et ";
      }
      if (!emptyEnds.empty()) {
        message +=
            "remplacer chaque fragment vide par des variantes des fragments voisins, avec et sans ce qui est "
            "facultatif";
      }
      const std::uint64_t clean = (a.fragments - endsWithBlank) * (b.fragments - startsWithBlank);
      writer_.emit(message,
                   {{"fin de fragment", blankEnds}, {"fragment vide", emptyEnds}, {"début de fragment", blankStarts}},
                   all - clean, all);
    }

    // An elided word at the end of a fragment: the joint's space follows its apostrophe.
    Tally elided;
    for (const auto& [key, c] : a.ends) {
      if (key.shape == EndShape::elided) elided.add(std::uint64_t{c.count} * b.fragments, &c, nullptr, key.ending);
    }
    if (!elided.empty()) {
      const Text end = lastWordOf(*elided.exampleEnd);
      // A fragment of b whose first word the elided word goes before, for the example.
      const FragmentClass* start = nullptr;
      for (const auto& [key, c] : b.starts) {
        if ((key.faultyAfter & french::bit(elided.ending)) != 0 && (start == nullptr || c.places[0] < start->places[0])) {
          start = &c;
        }
      }
      const std::string example = start == nullptr ? quoted(end) + " suivi d'un blanc"
                                                   : quoted(end) + " suivi de " + quoted(firstWordOf(*start)) +
                                                         " donne " +
                                                         quoted(std::u32string(end) + U" " + std::u32string(firstWordOf(*start))) +
                                                         ",";
      writer_.emit("élision en fin de fragment " + where + " : " + example +
                       " car le programme met une espace entre deux fragments ; commencer plutôt les fragments de " +
                       nameOf(b) + " par le mot élidé" +
                       (start == nullptr ? "" : " (" + quoted(std::u32string(end) + std::u32string(firstWordOf(*start))) + ")"),
                   {{"", elided.ends}}, elided.part, all);
    }

  }

  // Signs on either side of a joint that its space leaves detached, or ready to wrap alone.
  void adviseSignsNextTo(const SectionClasses& a, const SectionClasses& b) const {
    const std::string where = "entre " + nameOf(a) + " et " + nameOf(b);
    const std::uint64_t all = std::uint64_t{a.fragments} * b.fragments;
    Tally detached;
    Tally spaced;
    std::u32string detachedSigns;
    std::u32string spacedSigns;
    // "…" stands for words left out after a comma: "a, b, …".
    std::uint64_t commas = 0;
    for (const auto& [key, c] : a.ends) {
      if (key.shape == EndShape::other && key.sign == ',') commas += c.count;
    }
    for (const auto& [key, c] : b.starts) {
      if (key.shape == StartShape::detachedSign) {
        const std::uint64_t ends = key.sign == french::kEllipsis ? a.fragments - commas : a.fragments;
        if (ends == 0) continue;
        detached.add(std::uint64_t{c.count} * ends, nullptr, &c);
        if (detachedSigns.find(key.sign) == std::u32string::npos) detachedSigns += key.sign;
      } else if (key.shape == StartShape::spacedSign) {
        spaced.add(std::uint64_t{c.count} * a.fragments, nullptr, &c);
        if (spacedSigns.find(key.sign) == std::u32string::npos) spacedSigns += key.sign;
      }
    }
    std::sort(detachedSigns.begin(), detachedSigns.end(), signOrder);
    std::sort(spacedSigns.begin(), spacedSigns.end(), signOrder);
    if (!detached.empty()) {
      writer_.emit("ponctuation détachée " + where +
                       " : le programme met une espace avant chaque fragment, le texte aura donc un blanc avant " +
                       signsOf(detachedSigns) + " ; finir plutôt les fragments de " + nameOf(a) + " par ce signe",
                   {{"", detached.starts}}, detached.part, all);
    }
    if (!spaced.empty()) {
      writer_.emit("signe qui peut partir seul à la ligne " + where + " : " + signsOf(spacedSigns) +
                       " en début de fragment suit l'espace ordinaire que le programme met entre les fragments, où une "
                       "ligne peut se couper ; finir plutôt les fragments de " +
                       nameOf(a) + " par ce signe, précédé d'" + std::string(kNoBreakSpaceHint),
                   {{"", spaced.starts}}, spaced.part, all);
    }

    // Signs at the end of a that the joint's space leaves alone or detached.
    Tally guillemets;
    Tally brackets;
    std::u32string bracketSigns;
    for (const auto& [key, c] : a.ends) {
      if (key.shape == EndShape::guillemet) guillemets.add(std::uint64_t{c.count} * b.fragments, &c, nullptr);
      if (key.shape == EndShape::openingBracket) {
        brackets.add(std::uint64_t{c.count} * b.fragments, &c, nullptr);
        if (bracketSigns.find(key.sign) == std::u32string::npos) bracketSigns += key.sign;
      }
    }
    if (!guillemets.empty()) {
      writer_.emit("guillemet qui peut rester seul en fin de ligne " + where +
                       " : « « » en fin de fragment est suivi de l'espace ordinaire que le programme met entre les "
                       "fragments ; commencer plutôt les fragments de " +
                       nameOf(b) + " par « « » suivi d'" + std::string(kNoBreakSpaceHint),
                   {{"", guillemets.ends}}, guillemets.part, all);
    }
    if (!brackets.empty()) {
      std::sort(bracketSigns.begin(), bracketSigns.end());
      writer_.emit("ponctuation détachée " + where + " : " + signsOf(bracketSigns) +
                       " en fin de fragment est suivi de l'espace que le programme met entre les fragments, le texte "
                       "aura donc un blanc après ; commencer plutôt les fragments de " +
                       nameOf(b) + " par ce signe",
                   {{"", brackets.ends}}, brackets.part, all);
    }
  }

  // What a fragment of `a` and one of `b` make wrong together, with the run of sections that give
  // nothing between them: elisions, contractions, forms before a vowel, hyphens, capitals.
  void adviseBetween(const SectionClasses& a, const SectionClasses& b, const EmptyRun& run,
                     const SectionClasses* next) const {
    std::uint64_t whole = 0;
    if (!sharesOf(a.fragments, run, b.fragments, whole)) return;
    Tally elision;
    Tally contraction;
    Tally euphony;
    Tally hyphen;
    Tally capitals;
    // "de" + "un" + "à deux": "un" alone, the next section's first word tells whether it is the number.
    std::uint64_t elisionWhole = 0;
    const bool numberTold = next != nullptr && b.numberPending() && next->fragments != 0 &&
                            !__builtin_mul_overflow(whole, std::uint64_t{next->fragments}, &elisionWhole);
    if (!numberTold) elisionWhole = whole;
    std::uint64_t notAfterNumber = 0;  // fragments of the next section before which "un" is the article
    if (numberTold) {
      for (const auto& [follower, f] : next->starts) {
        if (!follower.followsNumber) notAfterNumber += f.count;
      }
    }
    for (const auto& [end, e] : a.ends) {
      if (end.shape == EndShape::nothing) continue;
      for (const auto& [start, s] : b.starts) {
        if (start.shape == StartShape::nothing) continue;
        const std::uint64_t texts = std::uint64_t{e.count} * s.count * run.meeting;
        if (end.shape == EndShape::word && (start.faultyAfter & french::bit(end.ending)) != 0) {
          Tally& family = start.contraction                                                     ? contraction
                          : end.ending == Ending::possessive || end.ending == Ending::beau ? euphony
                                                                                            : elision;
          // Before the number, "de" and "que" may stay whole; "lorsque", "quelque" may not.
          const bool toldByNext =
              start.numberPending && (end.ending == Ending::de || end.ending == Ending::eliding);
          const std::uint64_t told =
              numberTold && &family == &elision ? texts * (toldByNext ? notAfterNumber : next->fragments) : texts;
          if (told != 0) family.add(told, &e, &s, end.ending);
        }
        const bool hyphenAtEnd = end.shape == EndShape::hyphen && !start.conjunction;
        const bool hyphenAtStart = end.shape == EndShape::word && end.verb && start.subjectAfterHyphen;
        if (hyphenAtEnd || hyphenAtStart) hyphen.add(texts, &e, &s);
        if (end.shape == EndShape::fullStop && start.smallLetterWord) capitals.add(texts, &e, &s);
      }
    }
    std::uint64_t wholeWithNext = 0;
    if (next != nullptr && b.contractionPending() && next->fragments != 0 &&
        !__builtin_mul_overflow(whole, std::uint64_t{next->fragments}, &wholeWithNext)) {
      // "de" + "le" + "chat": "le" alone, the next section's first word tells.
      contraction.part *= next->fragments;
      for (const auto& [end, e] : a.ends) {
        if (end.ending != Ending::de && end.ending != Ending::a) continue;
        if (end.shape != EndShape::word) continue;
        for (const auto& [start, s] : b.starts) {
          if (!start.contractionPending) continue;
          for (const auto& [follower, f] : next->starts) {
            if (!follower.contractedBefore) continue;
            contraction.add(std::uint64_t{e.count} * s.count * f.count * run.meeting, &e, &s, end.ending, &f);
          }
        }
      }
    } else {
      wholeWithNext = whole;
    }

    const std::string where = "entre " + nameOf(a) + " et " + nameOf(b) + run.when();
    const std::vector<LineGroup> empties = emptiesOf(run);
    const auto pairGroups = [&](const Tally& t) {
      std::vector<LineGroup> groups{{"fins", t.ends}};
      for (const LineGroup& g : empties) groups.push_back(g);
      groups.push_back({"débuts", t.starts});
      if (!t.nexts.empty()) groups.push_back({"suites", t.nexts});
      return groups;
    };
    // "« de » suivi de « avoir » donne « de avoir » ; écrire « d'avoir »"
    const auto joined = [&](const Tally& t, const char* family) {
      const Text end = lastWordOf(*t.exampleEnd);
      const Text start = firstWordOf(*t.exampleStart);
      Text follower;
      std::string shownStart = quoted(start);
      if (t.exampleNext != nullptr) {
        follower = firstWordOf(*t.exampleNext);
        shownStart += " puis de " + quoted(follower);
      } else if (start == U"le" || start == U"les") {
        follower = secondWord(trimmed(t.exampleStart->text), start);
        shownStart = quoted(std::u32string(start) + U" " + std::u32string(follower));
      }
      std::u32string together = std::u32string(end) + U" " + std::u32string(start);
      if (!follower.empty()) together += U" " + std::u32string(follower);
      return std::string(family) + where + " : " + quoted(end) + " suivi de " + shownStart + " donne " +
             quoted(together) + " ; écrire " + inQuotes(french::mended(t.ending, end, start, follower)) +
             " ou réécrire le fragment";
    };
    if (!elision.empty()) {
      writer_.emit(joined(elision, "élision manquée "), pairGroups(elision), elision.part, elisionWhole);
    }
    if (!contraction.empty()) {
      writer_.emit(joined(contraction, "contraction manquée "), pairGroups(contraction), contraction.part,
                   wholeWithNext);
    }
    if (!euphony.empty()) writer_.emit(joined(euphony, "euphonie manquée "), pairGroups(euphony), euphony.part, whole);
    if (!hyphen.empty()) {
      // "peut-" and "être", or "dit" and "-il": the hyphen is a character of the word.
      const std::u32string end(lastWordOf(*hyphen.exampleEnd));
      const std::u32string start(firstWordOf(*hyphen.exampleStart));
      writer_.emit("trait d'union détaché " + where + " : " + quoted(end) + " suivi de " + quoted(start) + " donne " +
                       quoted(end + U" " + start) + " ; écrire " + quoted(end + start) + " ou réécrire le fragment",
                   pairGroups(hyphen), hyphen.part, whole);
    }
    if (run.sections.empty()) adviseSignsNextTo(a, b);
    if (!capitals.empty()) {
      const Text content = trimmed(capitals.exampleStart->text);
      const Text word = wordAt(content, pastOpeningMarks(content));
      writer_.emit("minuscule après une fin de phrase " + where + " : " +
                       quoted(lastToken(trimmed(capitals.exampleEnd->text))) + " suivi de " + quoted(word) +
                       " ; écrire " + inQuotes(capitalized(word)) + " ou finir le fragment sans fin de phrase",
                   pairGroups(capitals), capitals.part, whole);
    }
  }

  static std::vector<LineGroup> emptiesOf(const EmptyRun& run) {
    if (run.sections.empty()) return {};
    LineGroup group{"fragments vides", {}};
    for (const SectionClasses* s : run.sections) group.classes.push_back(&s->nothing);
    return {group};
  }
  // The lines of an advice at the start of the text, and at its end: the fragments, and those that give
  // nothing in the run, when there is one.
  static std::vector<LineGroup> startGroups(const EmptyRun& run, const std::vector<const FragmentClass*>& starts) {
    if (run.sections.empty()) return {{"", starts}};
    std::vector<LineGroup> groups = emptiesOf(run);
    groups.push_back({"débuts", starts});
    return groups;
  }
  static std::vector<LineGroup> endGroups(const std::vector<const FragmentClass*>& ends, const EmptyRun& run) {
    if (run.sections.empty()) return {{"", ends}};
    std::vector<LineGroup> groups{{"fins", ends}};
    for (const LineGroup& group : emptiesOf(run)) groups.push_back(group);
    return groups;
  }

  // Signs in the order the advice names them: ",", ".", "…", ")", "]", ";", ":", "!", "?", "»".
  static bool signOrder(char32_t x, char32_t y) {
    constexpr std::u32string_view kOrder = U",.…)];:!?»([";
    return kOrder.find(x) < kOrder.find(y);
  }

  const UsedSections& sections_;
  const AdviceWriter& writer_;
};

}  // namespace

void adviseOnJoints(const IniDocument& file, const BigCount& textCount, const std::function<void(Finding)>& advise) {
  const UsedSections sections(file);
  std::optional<std::uint64_t> readableCount = textCount.toUint64();
  if (readableCount && *readableCount >= kTextCountTooLongToRead) readableCount.reset();
  const AdviceWriter writer(sections, advise, readableCount);
  const JointRules rules(sections, writer);
  // The sections before the one advised on, and the one after it: its joints, and the contractions that
  // the section after it completes ("de" + "le" + "chat"), are read once the next one is classified.
  std::deque<SectionClasses> window;
  std::optional<SectionClasses> current;
  for (std::uint32_t number = 1; number <= sections.count(); ++number) {
    SectionClasses next = classify(sections, number);
    if (current) {
      rules.adviseAround(window, *current, &next);
      window.push_back(std::move(*current));
      if (window.size() > kSectionsLookedBack) window.pop_front();
    }
    current = std::move(next);
  }
  if (current) rules.adviseAround(window, *current, nullptr);
}

}  // namespace jactomat
