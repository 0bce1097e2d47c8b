#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages: no complaint from mandoc's linter nor from man's own formatter (as lintian runs
# it), the version of the build, every option and exit status of jactomat-check, and in jactomat(6)
# the Jactomat folder, the phrase file's layout and the save file.
set -euo pipefail
pages=$(realpath "$1")
checker=$(realpath "$2")
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

for page in jactomat.6 jactomat-check.6; do
  mandoc -T lint -W warning "$pages/$page" >&2 || fail "mandoc finds fault with $page"
  complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$pages/$page" 2>&1 >/dev/null)
  [ -z "$complaints" ] || fail "man finds fault with $page: $complaints"
  grep -q "^\.TH .*\"Jactomat Universel $version\"" "$pages/$page" || fail "$page does not carry version $version"
done

text() { MANWIDTH=200 man -l "$pages/$1" 2>/dev/null; }
# Every option that --help lists, and every exit status.
"$checker" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' >"$pages/options.txt"
[ -s "$pages/options.txt" ] || fail "no options read from --help"
while read -r option; do
  text jactomat-check.6 | grep -q -- "^ *$option" || fail "jactomat-check(6) does not describe $option"
done <"$pages/options.txt"
rm "$pages/options.txt"
for status in 0 1 2; do
  text jactomat-check.6 | sed -n '/^CODE DE SORTIE/,/^[A-Z]/p' | grep -Eq "^ *$status( |$)" ||
    fail "jactomat-check(6) does not describe exit status $status"
done
text jactomat-check.6 | grep -q 'fichier:ligne: message' || fail "jactomat-check(6) does not give the finding format"

for said in 'Documents/Jactomat' 'jact.txt' 'jactomat.ini' '\[Section 1\]' 'p1=Mon premier exemple' 'jactomat-launcher'; do
  text jactomat.6 | grep -q -- "$said" || fail "jactomat(6) does not mention $said"
done
echo "PASS: both manual pages lint clean and say what they must"
