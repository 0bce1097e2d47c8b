// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// French word forms and what Grammalecte's lexicon tells of each that the advice on joints needs: the
// 470,000 forms of Debian's python3-grammalecte, drawn at build time into a table built into the
// program (see make_french_lexicon.py), so that looking a word up costs no start-up time.
#include <cstdint>
#include <string_view>

namespace jactomat::french {

// What the lexicon tells of a form, one bit each, in the order of the script's FACTS.
enum WordFact : std::uint32_t {
  kKnown = 1u << 0,              // a form of the lexicon
  kNoElision = 1u << 1,          // nothing elides before it: aspirated h, "onze", "oui", "yaourt"
  kMuteH = 1u << 2,              // an h-word before which words elide: "homme", "huître"
  kGrammatical = 1u << 3,        // an article, pronoun, preposition, conjunction...
  kConjunctionOnly = 1u << 4,    // only ever a conjunction: "ou", "et"
  kNounOrAdjective = 1u << 5,
  kMasculine = 1u << 6,          // a masculine or epicene noun or adjective
  kMasculineSingular = 1u << 7,  // the same, singular
  kSingularNoun = 1u << 8,       // a noun, singular or invariable
  kPersonalVerb = 1u << 9,       // a verb form with a person: "aide", "est", "ont"
  kVerb = 1u << 10,              // any verb form, infinitives and participles too
  kPreverbalPronoun = 1u << 11,  // a pronoun before a verb: "le", "lui", "leur", "en", "y"
  kSubjectPronoun = 1u << 12,    // a subject pronoun: "il", "on" (after a verb and a hyphen in a question)
  kFiniteEtre = 1u << 13,        // a form of "être" with a person: "est", "était"
  // A title ("M", "Mme", "Dr"), only part of a locution ("etc", "cf"), or one of the abbreviations after
  // which Grammalecte's checker wants no capital ("ex", "chap", "fig").
  kAbbreviation = 1u << 14,
  kCompoundHead = 1u << 15,      // the first part of a hyphenated form: "peut" of "peut-être"
};
using WordFacts = std::uint32_t;

// The facts of a form exactly as written (UTF-8, apostrophes as the lexicon writes them, ’); 0 when the
// lexicon has no such form.
WordFacts lexiconFacts(std::string_view utf8Form);

}  // namespace jactomat::french
