#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb in a folder holding a phrase file of one fragment per section,
# clicks generate then copy, and checks that the clipboard holds the text strung from the fragments
# and that jact.txt holds the banner, then the text's rows in Windows-1252 with CR LF line ends.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
use_program "$1"
host=$2
export LC_ALL=C
start_x_server

folder="$work/folder"
mkdir "$folder"
{
  n=0
  for fragment in 'Chers coll\xe8gues,' 'la r\xe9union de demain' "portera sur l'optimisation transversale" \
    'des synergies \x9cuvrant \xe0 la p\xe9rennit\xe9' 'de nos process qualit\xe9 ; \x80 pr\xe8s,' \
    "il convient d'anticiper" "les retours d'exp\xe9rience" "de l'ensemble des parties prenantes."; do
    n=$((n + 1))
    printf "[Section %d]\r\np1=$fragment\r\n" "$n"
  done
} >"$folder/jactomat.ini"
# The text the window makes: each fragment preceded by one space.
sed -n 's/^p1=//p' "$folder/jactomat.ini" | tr -d '\r' | iconv -f WINDOWS-1252 -t UTF-8 |
  awk '{ printf " %s", $0 }' >"$work/expected.txt"

start_program_in "$folder"
generate_and_wait
copy_and_wait_for_save "$folder/jact.txt"

timeout 5 xclip -o -selection clipboard >"$work/clipboard.txt" || fail "the clipboard holds no text"
cmp -s "$work/clipboard.txt" "$work/expected.txt" ||
  fail "clipboard: '$(cat "$work/clipboard.txt")', expected '$(cat "$work/expected.txt")'"

save="$folder/jact.txt"
line() { sed -n "$1p" "$save" | tr -d '\r'; }
lines=$(wc -l <"$save")
[ "$(grep -c $'\r$' "$save")" -eq "$lines" ] || fail "a line of jact.txt does not end with CR LF"
[ "$(tail -c 1 "$save" | od -An -tx1 | tr -d ' ')" = 0a ] || fail "jact.txt does not end with a line end"
[ "$(line 1)" = "         $(printf '%.0s*' $(seq 44))" ] || fail "banner line 1: '$(line 1)'"
[ "$(line 3)" = "         *            JACTOMAT UNIVERSEL            *" ] || fail "banner line 3: '$(line 3)'"
[ "$(line 5)" = $'         *      Jact Assist\xe9 par Ordinateur v1.0    *' ] || fail "banner line 5 is not in Windows-1252"
line 11 | grep -q "$(date +%Y)" || fail "banner line 11 lacks this year: '$(line 11)'"
line 13 | grep -qF "http://$host/" || fail "banner line 13 lacks the author's address: '$(line 13)'"
[ "$(line 18)" = "$(printf '%.0s*' $(seq 61))" ] || fail "banner line 18: '$(line 18)'"
[ -z "$(line 19)" ] || fail "banner line 19 is not empty"

rows=$((lines - 19))
[ "$rows" -ge 2 ] || fail "the text was saved as $rows row(s), not broken where the box wraps it"
tail -n +20 "$save" | tr -d '\r\n' | iconv -f WINDOWS-1252 -t UTF-8 >"$work/rows.txt"
cmp -s "$work/rows.txt" "$work/expected.txt" || fail "the rows joined give '$(cat "$work/rows.txt")'"
echo "PASS: generate then copy: clipboard holds the text, jact.txt the banner and $rows rows"
