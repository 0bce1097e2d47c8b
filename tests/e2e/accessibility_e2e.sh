#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program as a screen reader meets it, through the accessibility bus: a frame named by its
# caption, five push buttons with French names that say what they do and the hints as descriptions,
# a named text box, the page widget as a named link; then the buttons worked by their press action
# alone (the help shown from its top), and the link's action opening the author's page in the user's
# browser.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
use_program "$1"
host=$2
start_x_server
start_accessibility_bus

mkdir "$work/folder"
printf '[Section 1]\r\np1=Chef,\r\n[Section 2]\r\np1=le rapport est pr\xeat.\r\n' >"$work/folder/jactomat.ini"
# The user's browser, as xdg-open finds it on a desktop without a browser of its own: it notes the page.
cat >"$work/browser" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$work/browsed"
EOF
chmod +x "$work/browser"
export BROWSER="$work/browser"
start_program_in "$work/folder"
accessible_tree dump jactomat 15 >"$work/tree.txt" || fail "the program is not on the accessibility bus"

# Each line: role | name | description, as in the dump.
expected=(
  "frame | Le Jactomat Universel v1.0 | "
  "push-button | Générer un texte | Jact-Génération"
  "push-button | Copier le texte et l'ajouter à Jact.txt | Copier/Sauver dans le fichier Jact.txt"
  "push-button | Afficher l'aide | Aide"
  "push-button | Visiter la page de l'auteur | ;o)"
  "push-button | Quitter l'application | Quitter l'application"
  "text | Texte du Jactomat | "
  "link | Page de l'auteur | "
  "label | Vous voulez briller en société ? | "
)
for line in "${expected[@]}"; do
  sed 's/^ *//' "$work/tree.txt" | grep -qxF -- "$line" || { cat "$work/tree.txt" >&2; fail "no '$line' in the tree"; }
done
grep -q '^  frame | Le Jactomat Universel v1.0' "$work/tree.txt" || fail "the window is not a frame of the application"
if grep -E '^ *push-button \| \|' "$work/tree.txt"; then fail "a button has no name"; fi

# The press action works the buttons, and the focus stays in the box.
accessible_tree press jactomat "Générer un texte" || fail "no press action on the generate button"
for _ in $(seq 50); do [ "$(box_text)" = " Chef, le rapport est prêt." ] && break; sleep 0.1; done
[ "$(box_text)" = " Chef, le rapport est prêt." ] || fail "press on generate gave '$(box_text)'"
accessible_tree press jactomat "Afficher l'aide"
help_shown() { box_text >"$work/box.txt" && grep -qxF '*  Aide en Ligne du Jactoat Universel 1.0  *' "$work/box.txt"; }
for _ in $(seq 50); do help_shown && break; sleep 0.1; done
help_shown || fail "press on help did not show the help"
# The help shows its top, the caret after its last line.
read -r caret characters top_shown <<<"$(accessible_tree view jactomat "Texte du Jactomat")"
[ "$caret" -eq "$characters" ] && [ "$top_shown" -eq 1 ] ||
  fail "after help the caret is at $caret of $characters characters, the first one shown: $top_shown"
accessible_tree press jactomat "Page de l'auteur" || fail "no action on the page link"
for _ in $(seq 100); do [ -s "$work/browsed" ] && break; sleep 0.1; done
[ "$(cat "$work/browsed" 2>/dev/null)" = "http://$host/hello.html" ] ||
  fail "the link's action opened '$(cat "$work/browsed" 2>/dev/null)'"
help_shown || fail "the link's action changed the box"
accessible_tree press jactomat "Quitter l'application"
wait_for_program_end "press on quit did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit code $status after quit"
echo "PASS: frame, named buttons with their hints, named text box, a link to the author's page; press works the buttons, the link's action opens the page"
