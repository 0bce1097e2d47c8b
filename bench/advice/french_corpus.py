#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the checker's advice on real, correct French: sentences taken from Debian's French manual
pages and documentation, each split at its words into a phrase file of one section per word, so that
every joint is correct French and every piece of advice on it is false, unless the sentence itself holds
a fault.

Usage: french_corpus.py CHECKER [--list FILE] [--limit N] [--keep FOLDER]

Prints the number of sentences, joints (one before the first word, one between each two, one after the
last) and advice lines, and the advice lines by rule. --list writes every advice line beside its
sentence, for a reader to tell the true faults from the false ones. The packages it reads are installed
when missing (as root, or through sudo).
"""
import argparse
import concurrent.futures
import gzip
import html.parser
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

PACKAGES = ["manpages-fr", "debian-reference-fr", "debian-faq-fr", "maint-guide-fr", "developers-reference-fr",
            "aptitude-doc-fr"]
NO_BREAK_SPACE = "\u00a0"


def install_missing_packages():
    missing = []
    for package in PACKAGES:
        status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True)
        if "install ok installed" not in status.stdout:
            missing.append(package)
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    print("installing " + " ".join(missing), file=sys.stderr)
    environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing, check=True,
                   env=environment, stdout=subprocess.DEVNULL)


# Paragraphs of running text from each kind of source, one string each.

def manual_page_paragraphs(path):
    """Rendered a thousand columns wide, a manual page's paragraph takes one line: the lines that follow
    one another without a blank between them are items of a list ("user    Noms d'utilisateur."), or a
    tag and its text, each a paragraph of its own."""
    rendered = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=1000", str(path)], capture_output=True)
    text = subprocess.run(["col", "-b"], input=rendered.stdout, capture_output=True).stdout.decode("utf-8", "replace")
    for line in text.splitlines():
        if line.strip():
            yield line.strip()


class HtmlParagraphs(html.parser.HTMLParser):
    """The text of each <p>, <li>, <dd> and <td> outside <pre>."""
    TEXT_TAGS = {"p", "li", "dd", "td"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.paragraphs = []
        self.current = None
        self.depth = 0
        self.in_pre = 0

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self.in_pre += 1
        if tag in self.TEXT_TAGS:
            if self.current is not None and self.current.strip():
                self.paragraphs.append(self.current)
            self.current = ""

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_pre = max(0, self.in_pre - 1)
        if tag in self.TEXT_TAGS and self.current is not None:
            if self.current.strip():
                self.paragraphs.append(self.current)
            self.current = None

    def handle_data(self, data):
        if self.current is not None and not self.in_pre:
            self.current += data


def html_paragraphs(path):
    parser = HtmlParagraphs()
    parser.feed(path.read_text(encoding="utf-8", errors="replace"))
    return parser.paragraphs


def rst_paragraphs(path):
    paragraph = []
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        stripped = line.strip()
        if not stripped or stripped.startswith((".. ", "::")) or line.startswith(("   ", "\t")):
            if paragraph:
                yield " ".join(paragraph)
                paragraph = []
            continue
        paragraph.append(stripped)
    if paragraph:
        yield " ".join(paragraph)


def source_paragraphs():
    for path in sorted(Path("/usr/share/man/fr").glob("man*/*")):
        yield from manual_page_paragraphs(path)
    html_files = [("/usr/share/debian-reference", "*.fr.html"), ("/usr/share/doc/maint-guide-fr/html", "*.fr.html"),
                  ("/usr/share/doc/debian-faq-fr", "**/*.html*"), ("/usr/share/doc/aptitude/html/fr", "*.html")]
    for folder, pattern in html_files:
        for path in sorted(Path(folder).glob(pattern)):
            yield from html_paragraphs(path)
    for path in sorted(Path("/usr/share/developers-reference/fr/_sources").glob("*.txt")):
        yield from rst_paragraphs(path)


# Sentences.

UPPER = "A-ZÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸŒÆ"
SENTENCE_END = re.compile(r"(?<=[.!?…])([»\")\]]*)\s+(?=[«\"(—–]?\s?[" + UPPER + "])")
WHOLE_SENTENCE = re.compile(r"^[«\"(—–]?[\s\u00a0\u202f]?[" + UPPER + r"].*[.!?…][\u00a0\u202f]?[»\")\]]*$")


def sentences(paragraph):
    text = re.sub(r"[ \t\r\n]+", " ", paragraph).strip()
    start = 0
    for match in SENTENCE_END.finditer(text):
        yield text[start:match.end(1)]
        start = match.end()
    yield text[start:]


# Words that tell a French sentence from one left in English in a translation, and the marks of text
# that is markup rather than prose.
FRENCH_WORDS = {"le", "la", "les", "de", "des", "du", "un", "une", "et", "est", "sont", "pour", "dans", "que", "qui",
                "ne", "pas", "avec", "sur", "par", "au", "aux", "ce", "cette", "vous", "il", "elle", "on"}
ENGLISH_WORDS = {"the", "of", "and", "to", "is", "are", "with", "this", "that", "you", "your", "be", "by", "it", "an",
                 "for", "from", "can", "will", "should", "not", "if", "which"}
MARKUP = re.compile(r"`|\*\*|:ref:|\\\w|\b[BCEFILSXZ]<")  # reStructuredText, roff, POD ("S<« grep »>")
# A sign or blanks named between guillemets: « . », «   », « [  ».
NAMED_SIGN = re.compile(r"«[^«»\w]*»")


def is_french_prose(sentence):
    words = [w.strip(".,;:!?«»()\"'").lower() for w in sentence.split()]
    french = sum(w in FRENCH_WORDS for w in words)
    english = sum(w in ENGLISH_WORDS for w in words)
    return french >= 2 and english == 0 and not MARKUP.search(sentence) and not NAMED_SIGN.search(sentence)


def words_of(sentence):
    """The sentence's words as a writer of correct French would put them in sections: split at ordinary
    blanks, each sign kept with the word French writes it with: ",", ".", "…", ")", "]" right after the
    word before, "(", "[" right before the word after, ";", ":", "!", "?", "»" after the word before and
    "«" before the word after, each with a no-break space. A sign that stands alone in the source, a slip
    of typing, is so put back with its neighbour."""
    tokens = [t for t in sentence.split(" ") if t]
    # A sign standing alone before anything but a capital is a sign named, not punctuation ("appuyer sur .
    # pour", "entre ( et )", "un seul . (point)", "« [ blabla] »", '("-r .")'): such a sentence is notation
    # rather than prose, and is left out.
    for token, after in zip(tokens, tokens[1:]):
        sign = re.sub(r"^«[\u00a0\u202f]*", "", token)
        if re.fullmatch(r"[,.…()\[\]\"]+", sign) and not after[:1].isupper():
            return []
    words = []
    opening = None
    for token in tokens:
        if opening is not None:
            token = opening + token
            opening = None
        if re.fullmatch(r"[(\[]*«", token):
            opening = token + NO_BREAK_SPACE
        elif re.fullmatch(r"[(\[]+", token):
            opening = token
        elif re.fullmatch(r"[;:!?»]+[.,…)\]]*", token) and words:
            words[-1] += NO_BREAK_SPACE + token
        elif re.fullmatch(r"[,.…)\]]+", token) and words:
            words[-1] += token
        else:
            words.append(token)
    if opening is not None:
        return []
    return words


def corpus(limit):
    seen = set()
    for paragraph in source_paragraphs():
        for sentence in sentences(paragraph):
            if sentence in seen or not WHOLE_SENTENCE.match(sentence) or not is_french_prose(sentence):
                continue
            words = words_of(sentence)
            if not 3 <= len(words) <= 80:
                continue
            seen.add(sentence)
            yield sentence, words
            if limit and len(seen) >= limit:
                return


def phrase_file(words):
    lines = []
    for number, word in enumerate(words, 1):
        value = word
        if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
            value = '"' + value + '"'  # the reader takes one pair of quotes away, " or '
        lines.append("[Section %d]\np1=%s\n" % (number, value))
    return "".join(lines)


RULE = re.compile(r": conseil : (.*?)(?: entre « | dans « | :)")


def advise(checker, path):
    result = subprocess.run([checker, str(path)], capture_output=True, text=True)
    return [line for line in result.stdout.splitlines() if ": conseil : " in line]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("checker")
    parser.add_argument("--list", help="file to write every advice line to, beside its sentence")
    parser.add_argument("--limit", type=int, default=0, help="at most this many sentences")
    parser.add_argument("--keep", help="folder to keep the phrase files in")
    arguments = parser.parse_args()
    install_missing_packages()

    with tempfile.TemporaryDirectory() as temporary:
        folder = Path(arguments.keep or temporary)
        folder.mkdir(parents=True, exist_ok=True)
        files = []
        joints = 0
        for index, (sentence, words) in enumerate(corpus(arguments.limit)):
            path = folder / ("%06d.ini" % index)
            path.write_text(phrase_file(words), encoding="utf-8")
            files.append((path, sentence))
            joints += len(words) + 1
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            advice = list(pool.map(lambda item: advise(arguments.checker, item[0]), files))

    by_rule = Counter()
    lines = 0
    listing = []
    for (path, sentence), found in zip(files, advice):
        for line in found:
            lines += 1
            match = RULE.search(line)
            by_rule[match.group(1) if match else "?"] += 1
            listing.append("%s\n  %s\n  %s" % (sentence, path.name, line.split(": conseil : ", 1)[1]))
    print("sentences: %d, joints: %d, advice lines: %d (one per %s joints)"
          % (len(files), joints, lines, "%.0f" % (joints / lines) if lines else "-"))
    for rule, count in by_rule.most_common():
        print("  %5d  %s" % (count, rule))
    if arguments.list:
        Path(arguments.list).write_text("\n".join(listing) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
