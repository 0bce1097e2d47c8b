// SPDX-License-Identifier: GPL-3.0-or-later
#include "advice/joint_rules.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "report/terminal_text.h"
#include "report/wording.h"

namespace jactomat::advice {
namespace {

// Sections that give nothing between two that meet, and how much of the texts they let meet: `meeting`
// out of every `drawn` of their draws give nothing.
struct EmptyRun {
  std::vector<const SectionClasses*> sections;  // in file order
  std::uint64_t meeting = 1;
  std::uint64_t drawn = 1;

  // " quand « Section 2 » donne un fragment vide", or nothing.
  std::string when() const {
    if (sections.empty()) return {};
    std::vector<std::string> names;
    for (const SectionClasses* section : sections) names.push_back(nameOf(*section));
    return " quand " + listed(names) +
           (sections.size() == 1 ? " donne un fragment vide" : " donnent des fragments vides");
  }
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

// The advice at each joint of a file, section by section.
class JointRules {
 public:
  JointRules(std::uint32_t sectionCount, const AdviceWriter& writer) : sectionCount_(sectionCount), writer_(writer) {}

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
    if (b.number == sectionCount_) adviseAtEnd(window, b);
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

  const std::uint32_t sectionCount_;
  const AdviceWriter& writer_;
};

}  // namespace

void adviseAround(const std::deque<SectionClasses>& window, const SectionClasses& b, const SectionClasses* next,
                  std::uint32_t sectionCount, const AdviceWriter& writer) {
  JointRules(sectionCount, writer).adviseAround(window, b, next);
}

}  // namespace jactomat::advice
