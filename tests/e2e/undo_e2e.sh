#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No text lost to a click: the real program in French, a text typed in the box, then generate. Ctrl+Z
# brings the typed text back, Ctrl+Shift+Z the generated text, as does Ctrl+Y; the box's context menu
# offers "Annuler". Help is undone the same way, back to the generated text. None of these edits is
# told on the accessibility bus as a change of the box's text or caret (the window says them in words
# instead), while typing is.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
use_program "$1"
start_french_desktop

folder="$work/folder"
mkdir "$folder"
printf '[Section 1]\r\np1=Chef,\r\n[Section 2]\r\np1=le rapport est pr\xeat.\r\n' >"$folder/jactomat.ini"
start_program_in "$folder"

# Waits until the box holds the text given.
box_holds() {
  for _ in $(seq 50); do [ "$(box_text)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}

typed="Mon brouillon, a garder"
xdotool type --delay 20 "$typed"
box_holds "$typed" || fail "typing gave '$(box_text)'"
generate_and_wait
generated=" Chef, le rapport est prêt."
box_holds "$generated" || fail "generate gave '$(box_text)'"

accessible_tree menu jactomat xdotool mousemove --window "$window" 200 250 click 3 sleep 0.5 key Down >"$work/menu.txt" ||
  fail "no context menu reached"
xdotool key Escape
# The first entry: its name, its keys, whether it is enabled.
head -n 1 "$work/menu.txt" | awk -F '\t' '$1 == "Annuler" && $NF == "enabled" { found = 1 } END { exit !found }' ||
  fail "the box's menu begins with: $(head -n 1 "$work/menu.txt")"

# Runs the command given and fails when the box told changes of its text or caret meanwhile.
quietly() {
  local told
  told=$(accessible_tree text-events jactomat "Texte du Jactomat" "$@") || fail "cannot listen to the box"
  [ "$told" -eq 0 ] || fail "'$*' was told as $told changes of the box's text and caret"
}

quietly xdotool key ctrl+z
box_holds "$typed" || fail "Ctrl+Z after generate gave '$(box_text)'"
quietly xdotool key ctrl+shift+z
box_holds "$generated" || fail "Ctrl+Shift+Z gave '$(box_text)'"
quietly xdotool key ctrl+z ctrl+y
box_holds "$generated" || fail "Ctrl+Z then Ctrl+Y gave '$(box_text)'"

quietly xdotool mousemove --window "$window" 252 387 click 1
for _ in $(seq 50); do grep -q 'Aide en Ligne' <<<"$(box_text)" && break; sleep 0.1; done
grep -q 'Aide en Ligne' <<<"$(box_text)" || fail "help did not replace the text"
quietly xdotool key ctrl+z
box_holds "$generated" || fail "Ctrl+Z after help gave '$(box_text)'"
quietly xdotool mousemove --window "$window" 76 388 click 1
told=$(accessible_tree text-events jactomat "Texte du Jactomat" xdotool key End type " fin") || fail "cannot listen to the box"
[ "$told" -gt 0 ] || fail "typing was not told on the accessibility bus"
echo "PASS: Ctrl+Z brings the typed text back after generate and the text after help; Ctrl+Shift+Z and Ctrl+Y redo; \"Annuler\" offered; none of it told as text changes, typing is"
