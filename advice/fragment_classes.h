// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classes of a section's fragments, by how they start, how they end and what they hold inside: the
// advice on joints reads a joint from the classes on either side of it, never pair by pair.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "advice/fragment_text.h"
#include "advice/french_text.h"
#include "core/ini_document.h"

namespace jactomat::advice {

using french::Ending;
using french::Endings;

// Lines an example of advice names, at most.
inline constexpr std::size_t kShownLines = 3;

// The blanks at one end of a fragment: none, ordinary ones only, or a no-break space among them.
enum class Blank : std::uint8_t { none, ordinary, noBreak };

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

// Fragments of one class in a section: how many, where the first few stand in the file, and the ends of
// the first one, for examples.
struct FragmentClass {
  std::uint32_t count = 0;
  std::array<std::uint32_t, kShownLines> places{};  // in file order
  std::u32string text;  // of the first in the file: its first and last characters, a blank between them

  // Counts the fragment whose line starts at `place`.
  void add(std::uint32_t place, Text fragment);
  bool empty() const { return count == 0; }

 private:
  void keepEndsOf(Text fragment);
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

  // Some fragment is "le" or "les" alone, or "un" or "une" alone: the next section tells what they are.
  bool contractionPending() const;
  bool numberPending() const;
};

// The classes of the fragments of "Section <number>", one of the sections the program uses.
SectionClasses classify(const IniDocument& file, std::uint32_t number);

}  // namespace jactomat::advice
