# SPDX-License-Identifier: GPL-3.0-or-later
"""Tells whether a text is one the generator can make from a phrase file: for each section in
order, a space and one of its fragments. Usage: sample_text.py PHRASE_FILE TEXT
Reads simple files only (plain "pN=value" lines in Windows-1252, as the shipped sample is)."""
import re
import sys

sections = {}
current = None
with open(sys.argv[1], encoding="cp1252") as phrase_file:
    for line in phrase_file.read().splitlines():
        line = line.strip()
        heading = re.fullmatch(r"\[Section (\d+)\]", line)
        if heading:
            current = sections.setdefault(int(heading.group(1)), [])
        elif current is not None and re.match(r"p\d+=", line):
            current.append(line.split("=", 1)[1].strip())
pattern = "".join(" (?:" + "|".join(re.escape(f) for f in sections[n]) + ")" for n in sorted(sections))
sys.exit(0 if sections and re.fullmatch(pattern, sys.argv[2]) else 1)
