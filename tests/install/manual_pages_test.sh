#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages, in English (en/) and in French (fr/): no complaint from mandoc's linter nor from
# man's own formatter (as lintian runs it), the version of the build, every option and exit status of
# jactomat-check and of jactomat, and in jactomat(6) the Jactomat folder, the phrase file's layout and
# the save file.
set -euo pipefail
pages=$(realpath "$1")
checker=$(realpath "$2")
version=$3
program=$(realpath "$4")
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each option that the program's --help lists (two spaces, then the option).
options_of() { "$1" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'; }
options_of "$checker" >"$pages/checker-options.txt"
options_of "$program" >"$pages/program-options.txt"
[ -s "$pages/checker-options.txt" ] && [ -s "$pages/program-options.txt" ] || fail "no options read from --help"

# language | title of the exit status section | the finding's format | the Jactomat folder's title
for row in "en|EXIT STATUS|file:line: message|THE JACTOMAT FOLDER" "fr|CODE DE SORTIE|fichier:ligne: message|LE DOSSIER JACTOMAT"; do
  IFS='|' read -r language status_title format folder_title <<<"$row"
  for page in jactomat.6 jactomat-check.6; do
    mandoc -T lint -W warning "$pages/$language/$page" >&2 || fail "mandoc finds fault with $language/$page"
    complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$pages/$language/$page" 2>&1 >/dev/null)
    [ -z "$complaints" ] || fail "man finds fault with $language/$page: $complaints"
    grep -q "^\.TH .*\"Jactomat Universel $version\"" "$pages/$language/$page" ||
      fail "$language/$page does not carry version $version"
  done
  [ "$(cat "$pages/$language/jactomat-launcher.6" | grep -v '^\.\\"')" = ".so man6/jactomat.6" ] ||
    fail "$language/jactomat-launcher.6 is not jactomat(6)"

  text() { MANWIDTH=200 man -l "$pages/$language/$1" 2>/dev/null; }
  while read -r option; do
    text jactomat-check.6 | grep -q -- "^ *$option" || fail "jactomat-check(6) ($language) does not describe $option"
  done <"$pages/checker-options.txt"
  while read -r option; do
    text jactomat.6 | grep -q -- "^ *$option" || fail "jactomat(6) ($language) does not describe $option"
  done <"$pages/program-options.txt"
  for status in 0 1 2; do
    text jactomat-check.6 | sed -n "/^$status_title/,/^[A-Z]/p" | grep -Eq "^ *$status( |$)" ||
      fail "jactomat-check(6) ($language) does not describe exit status $status"
  done
  text jactomat.6 | sed -n "/^$status_title/,/^[A-Z]/p" | grep -q '0 .*1 ' ||
    fail "jactomat(6) ($language) does not describe its exit status"
  text jactomat-check.6 | grep -q "$format" || fail "jactomat-check(6) ($language) does not give the finding format"

  for said in "$folder_title" 'Documents/Jactomat' 'jact.txt' 'jactomat.ini' '\[Section 1\]' 'p1=Mon premier exemple' 'jactomat-launcher'; do
    text jactomat.6 | grep -q -- "$said" || fail "jactomat(6) ($language) does not mention $said"
  done
done
text() { MANWIDTH=200 man -l "$pages/$1" 2>/dev/null; }
text en/jactomat.6 | grep -q '^NAME' && text fr/jactomat.6 | grep -q '^NOM' || fail "the pages are not in their languages"
rm "$pages/checker-options.txt" "$pages/program-options.txt"
echo "PASS: the manual pages, in English and in French, lint clean and say what they must"
