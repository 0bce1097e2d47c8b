# SPDX-License-Identifier: GPL-3.0-or-later
"""Grammalecte for jactomat-check --grammar: one process that checks many texts.

jactomat-check starts this module once per run, without a shell, as
    /usr/bin/python3 -I /usr/share/jactomat/grammar_server.py
and speaks with it through its standard input and output, one line at a time, in UTF-8.

When it starts, the module says one line:
    ready<TAB><version of Grammalecte>      Grammalecte is loaded
    missing                                 the package python3-grammalecte is not installed
Then, for each request line, it answers with zero or more lines and a last line "end":
    grammar<TAB><text>     ->  fault<TAB><start><TAB><end><TAB><rule><TAB><message>  for each grammar fault
    spelling<TAB><text>    ->  unknown<TAB><start><TAB><end>                        for each unknown word
    anything else          ->  failed<TAB><why>
A text that Grammalecte cannot read gets "failed<TAB><why>" before its "end". <start> and <end> are
byte offsets in the text's UTF-8. Texts, messages and reasons are escaped so that a line is always one
whole line: a backslash is written "\\\\", a line feed "\\n", a carriage return "\\r", a tab "\\t" and any
other control byte "\\xHH"; every other byte stands for itself.

Only grammar counts: the suggestions that are a matter of typography (typographic apostrophes,
no-break spaces, blanks, signs, how numbers are written) are left out, and so are the capitals after a
full stop or at the start of a text, on which jactomat-check gives advice of its own.
"""

import re
import sys

# Grammalecte's options that only concern typography.
TYPOGRAPHY_OPTIONS = ("apos", "esp", "nbsp", "typo", "unit", "num", "tab")
# Rules whose advice jactomat-check already gives on the joints.
RULES_ADVISED_ON_JOINTS = ("majuscule_après_point", "majuscule_début_paragraphe")

_ESCAPED = re.compile(rb"\\(x[0-9A-Fa-f]{2}|.)", re.DOTALL)
_NEEDS_ESCAPE = re.compile(rb"[\x00-\x1f\x7f\\]")
_NAMED = {b"\\": b"\\", b"n": b"\n", b"r": b"\r", b"t": b"\t"}


class BadEscape(ValueError):
    pass


def unescape(data):
    """The bytes a request's escaped text stands for."""
    def replace(match):
        code = match.group(1)
        if code in _NAMED:
            return _NAMED[code]
        if len(code) == 3 and code[:1] == b"x":
            return bytes([int(code[1:], 16)])
        raise BadEscape("séquence inconnue : \\" + code.decode("utf-8", "replace"))
    if data.endswith(b"\\") and not data.endswith(b"\\\\"):
        raise BadEscape("barre oblique inverse en fin de ligne")
    return _ESCAPED.sub(replace, data)


def escape(text):
    """A text written as one safe field of a line."""
    named = {b"\\": b"\\\\", b"\n": b"\\n", b"\r": b"\\r", b"\t": b"\\t"}
    return _NEEDS_ESCAPE.sub(lambda m: named.get(m.group(0), b"\\x%02x" % m.group(0)[0]),
                             text.encode("utf-8", "surrogateescape"))


class ByteOffsets:
    """Turns offsets in a text's characters into offsets in its UTF-8 bytes."""

    def __init__(self, text):
        self.text = text
        self.ascii = text.isascii()

    def __call__(self, offset):
        offset = max(0, min(offset, len(self.text)))
        if self.ascii:
            return offset
        return len(self.text[:offset].encode("utf-8", "surrogateescape"))


def load():
    try:
        import grammalecte
    except ImportError:
        return None, None
    checker = grammalecte.GrammarChecker("fr")
    engine = checker.getGCEngine()
    options = dict(engine.getOptions())
    for option in TYPOGRAPHY_OPTIONS:
        if option in options:
            options[option] = False
    engine.setOptions(options)
    for rule in RULES_ADVISED_ON_JOINTS:
        engine.ignoreRule(rule)
    return engine, checker.getSpellChecker()


def grammar_faults(engine, text):
    offsets = ByteOffsets(text)
    faults = sorted(engine.parse(text, "FR"), key=lambda f: (f["nStart"], f["nEnd"], f["sRuleId"]))
    for fault in faults:
        yield b"fault\t%d\t%d\t%s\t%s" % (offsets(fault["nStart"]), offsets(fault["nEnd"]),
                                          escape(fault["sRuleId"]), escape(fault["sMessage"]))


def unknown_words(speller, text):
    offsets = ByteOffsets(text)
    for word in speller.parseParagraph(text):
        yield b"unknown\t%d\t%d" % (offsets(word["nStart"]), offsets(word["nEnd"]))


def serve(engine, speller, requests, out):
    for line in requests:
        line = line.rstrip(b"\n")
        command, _, argument = line.partition(b"\t")
        try:
            text = unescape(argument).decode("utf-8", "surrogateescape")
            if command == b"grammar":
                answer = list(grammar_faults(engine, text))
            elif command == b"spelling":
                answer = list(unknown_words(speller, text))
            else:
                answer = [b"failed\t" + escape("demande inconnue : " + command.decode("utf-8", "replace"))]
        except Exception as error:  # one text Grammalecte cannot read must not end the whole run
            answer = [b"failed\t" + escape(type(error).__name__ + " : " + str(error))]
        answer.append(b"end")
        out.write(b"\n".join(answer) + b"\n")
        out.flush()


def main():
    out = sys.stdout.buffer
    engine, speller = load()
    if engine is None:
        out.write(b"missing\n")
        out.flush()
        return 0
    import grammalecte.fr
    out.write(b"ready\t" + escape(getattr(grammalecte.fr, "version", "")) + b"\n")
    out.flush()
    try:
        serve(engine, speller, sys.stdin.buffer, out)
    except BrokenPipeError:
        pass  # jactomat-check went away
    return 0


if __name__ == "__main__":
    sys.exit(main())
