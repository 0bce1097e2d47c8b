#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the French lexicon of the checker's advice, as a C++ source file, from Grammalecte's lexicon
(Debian's python3-grammalecte): every word form it knows, with what its tags tell the advice on joints
(does a word before it elide, is it a noun, masculine, singular, a verb, a pronoun...). Run at build time;
the repository holds this script, never the lexicon nor what is drawn from it.

Usage: make_french_lexicon.py OUTPUT.cpp

The table: the forms in the byte order of their UTF-8, in blocks of BLOCK_SIZE; each block starts with a
whole form, and each next form gives the number of leading bytes it shares with the one before it, the
number of its other bytes, those bytes, and the number of its set of facts among the few sets there are,
the most frequent first: one byte below 128, else two, the first with its high bit set. An array gives
where each block starts, for a binary search on the blocks' first forms.
"""
import inspect
import re
import sys

from grammalecte.graphspell.ibdawg import IBDAWG

# A look-up binary-searches the blocks, then reads the forms of one block from its start: blocks of 8
# forms make the look-up of a word cost about half what blocks of 32 did, for 0.4 MB more of table.
BLOCK_SIZE = 8

# One bit each, in the order of french::WordFact (advice/french_lexicon.h).
FACTS = [
    "known",               # a form of the lexicon
    "noElision",           # nothing elides before it: ";é" (aspirated h, "onze", "oui", "yaourt")
    "muteH",               # an h-word before which words elide: ";É" ("homme", "huître")
    "grammatical",         # a grammatical word: ":G" (articles, pronouns, prepositions, conjunctions)
    "conjunctionOnly",     # every reading a conjunction: ":G:C" ("ou", "et")
    "nounOrAdjective",     # ":N" or ":A"
    "masculine",           # a masculine or epicene noun or adjective
    "masculineSingular",   # a masculine or epicene noun or adjective, singular
    "singularNoun",        # a noun, singular or invariable
    "personalVerb",        # a verb form with a person: ":1s", ":3p"...
    "verb",                # any verb form: ":V"
    "preverbalPronoun",    # a pronoun that stands before a verb: ":Ov" ("le", "lui", "leur", "en", "y")
    "subjectPronoun",      # a subject pronoun, that follows a verb and its hyphen in a question: "-il"
    "finiteEtre",          # a form of "être" with a person: "est", "était"
    "abbreviation",        # a title ("M", "Mme"), only part of a locution ("etc"), or one of the abbreviations
                           # after which Grammalecte's checker wants no capital ("ex", "chap", "fig")
    "compoundHead",        # the first part of a hyphenated form: "peut" of "peut-être"
]
BIT = {name: 1 << i for i, name in enumerate(FACTS)}

PERSON = re.compile(r":[123][sp]")
MASCULINE = re.compile(r":[NA].*:[me]")
MASCULINE_SINGULAR = re.compile(r":[NA].*:[me]:s")
SINGULAR_NOUN = re.compile(r":N.*:[si]")


def grammalecte_abbreviations():
    """The abbreviations after whose full stop Grammalecte's own checker asks for no capital ("cf", "ex",
    "chap", "fig"...): its rule "majuscule_après_point" leaves out the words that its pattern matches. None,
    with a warning, when this version of Grammalecte writes that rule otherwise."""
    try:
        from grammalecte.fr import gc_functions
        source = inspect.getsource(gc_functions._c_majuscule_après_point_1)
        return re.compile(re.search(r're\.search\("(\(\?i\)\^\(\?:[^"]*\)\$)", m\.group\(1\)\)', source).group(1))
    except (ImportError, AttributeError, OSError, TypeError, re.error):
        print("make_french_lexicon: Grammalecte's list of abbreviations not found; the lexicon's titles only",
              file=sys.stderr)
        return None


def facts_of(readings):
    """The facts of one form from its readings, each (lemma, tags)."""
    facts = BIT["known"]
    tags = [t for _, t in readings]
    if any(";é" in t for t in tags):
        facts |= BIT["noElision"]
    elif any(";É" in t for t in tags):
        facts |= BIT["muteH"]
    if any(":G" in t for t in tags):
        facts |= BIT["grammatical"]
    if all(":G:C" in t for t in tags):
        facts |= BIT["conjunctionOnly"]
    if any(":N" in t or ":A" in t for t in tags):
        facts |= BIT["nounOrAdjective"]
    if any(MASCULINE.search(t) for t in tags):
        facts |= BIT["masculine"]
    if any(MASCULINE_SINGULAR.search(t) for t in tags):
        facts |= BIT["masculineSingular"]
    if any(SINGULAR_NOUN.search(t) for t in tags):
        facts |= BIT["singularNoun"]
    if any(":V" in t and PERSON.search(t) for t in tags):
        facts |= BIT["personalVerb"]
    if any(":V" in t for t in tags):
        facts |= BIT["verb"]
    if any(":Ov" in t for t in tags):
        facts |= BIT["preverbalPronoun"]
    if any(":Os" in t for t in tags):
        facts |= BIT["subjectPronoun"]
    if any(lemma == "être" and ":V" in t and PERSON.search(t) for lemma, t in readings):
        facts |= BIT["finiteEtre"]
    if any(":T" in t for t in tags) or all(t.startswith(":É") for t in tags):
        facts |= BIT["abbreviation"]
    return facts


def lexicon_facts():
    readings = {}
    for form, lemma, tags in IBDAWG("fr-allvars.json").select():
        readings.setdefault(form, []).append((lemma, tags))
    facts = {form: facts_of(r) for form, r in readings.items()}
    abbreviations = grammalecte_abbreviations()
    if abbreviations is not None:
        for form in facts:
            if abbreviations.match(form):
                facts[form] |= BIT["abbreviation"]
    for form in readings:
        parts = form.split("-")
        if len(parts) < 2 or not parts[0] or not parts[-1]:
            continue
        facts[parts[0]] = facts.get(parts[0], 0) | BIT["compoundHead"]
    return facts


def table(facts):
    frequency = {}
    for f in facts.values():
        frequency[f] = frequency.get(f, 0) + 1
    palette = sorted(frequency, key=lambda f: (-frequency[f], f))
    if len(palette) > 0x8000:
        sys.exit("make_french_lexicon: %d sets of facts, more than two bytes can number" % len(palette))
    number = {f: bytes([i]) if i < 0x80 else bytes([0x80 | i >> 8, i & 0xFF]) for i, f in enumerate(palette)}
    data = bytearray()
    block_starts = []
    previous = b""
    for index, form in enumerate(sorted(facts, key=lambda f: f.encode("utf-8"))):
        key = form.encode("utf-8")
        if len(key) > 255:
            continue
        if index % BLOCK_SIZE == 0:
            block_starts.append(len(data))
            shared = 0
        else:
            shared = 0
            while shared < min(len(key), len(previous), 255) and key[shared] == previous[shared]:
                shared += 1
        data += bytes([shared, len(key) - shared]) + key[shared:] + number[facts[form]]
        previous = key
    return palette, data, block_starts


def c_string(data):
    """The bytes as C++ string literals of lines of moderate length, in octal escapes where needed."""
    lines = []
    line = ""
    for byte in data:
        if 0x20 <= byte < 0x7F and chr(byte) not in '"\\?':
            line += chr(byte)
        else:
            line += "\\%03o" % byte
        if len(line) >= 100:
            lines.append('"%s"' % line)
            line = ""
    lines.append('"%s"' % line)
    return "\n    ".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    palette, data, block_starts = table(lexicon_facts())
    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write("// Generated by advice/make_french_lexicon.py from Grammalecte's French lexicon (MPL-2.0).\n")
        out.write('#include "advice/french_lexicon_table.h"\n\n')
        out.write("namespace jactomat::french::lexicon_table {\n\n")
        out.write("const std::uint32_t kFactSets[] = {%s};\n" % ", ".join(str(f) for f in palette))
        out.write("const std::size_t kFactSetCount = %d;\n" % len(palette))
        out.write("const std::size_t kBlockSize = %d;\n" % BLOCK_SIZE)
        out.write("const std::uint32_t kBlockStarts[] = {\n    %s};\n" %
                  ",\n    ".join(", ".join(str(s) for s in block_starts[i:i + 16])
                                for i in range(0, len(block_starts), 16)))
        out.write("const std::size_t kBlockCount = %d;\n" % len(block_starts))
        out.write("const char kForms[] =\n    %s;\n" % c_string(data))
        out.write("const std::size_t kFormsSize = %d;\n\n" % len(data))
        out.write("}  // namespace jactomat::french::lexicon_table\n")


if __name__ == "__main__":
    main()
