// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/fragment_classes.h"

#include <algorithm>

namespace jactomat::advice {

void FragmentClass::add(std::uint32_t place, Text fragment) {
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

// Examples show a few words at either end: a long fragment's middle is not kept.
void FragmentClass::keepEndsOf(Text fragment) {
  constexpr std::size_t kKept = 2 * kTokenLimit;
  if (fragment.size() <= 2 * kKept) {
    text = fragment;
  } else {
    text = std::u32string(fragment.substr(0, kKept)) + U' ' + std::u32string(fragment.substr(fragment.size() - kKept));
  }
}

bool SectionClasses::contractionPending() const {
  return std::any_of(starts.begin(), starts.end(), [](const auto& s) { return s.first.contractionPending; });
}

bool SectionClasses::numberPending() const {
  return std::any_of(starts.begin(), starts.end(), [](const auto& s) { return s.first.numberPending; });
}

namespace {

Blank blankOf(Text blanks) {
  if (blanks.empty()) return Blank::none;
  return std::any_of(blanks.begin(), blanks.end(), french::isNoBreakSpace) ? Blank::noBreak : Blank::ordinary;
}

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

}  // namespace

SectionClasses classify(const IniDocument& file, std::uint32_t number) {
  SectionClasses classes;
  classes.number = number;
  classes.fragments = file.fragmentCount(number);
  file.forEachFragment(number, [&](const IniDocument::Fragment& fragment) {
    classifyFragment(classes, fragment.text, file.encoding(), fragment.start);
  });
  return classes;
}

}  // namespace jactomat::advice
