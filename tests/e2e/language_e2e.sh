#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt's own texts in the user's language, on the real program read through the accessibility bus: under
# a French locale the text box's context menu is French, under an English or the C locale it is
# English; the message box's button reads "OK" in both. The program's own texts stay French.
set -euo pipefail
if [ -z "${JACTOMAT_E2E_SESSION:-}" ]; then
  JACTOMAT_E2E_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
start_x_server
start_accessibility_bus
make_locales fr_FR en_US
tree() { /usr/bin/python3 "$here/accessible_tree.py" "$@"; }

folder="$work/folder"
mkdir "$folder" "$folder/jact.txt"  # a folder in the save file's place: each save fails with a box
printf '[Section 1]\r\np1=Bonjour\r\n' >"$folder/jactomat.ini"

# locale | first and last entries of the context menu
cases=(
  "fr_FR.UTF-8|Annuler|Tout sélectionner"
  "en_US.UTF-8|Undo|Select All"
  "C|Undo|Select All"
)
for row in "${cases[@]}"; do
  IFS='|' read -r locale first last <<<"$row"
  (unset LC_ALL LC_MESSAGES LANGUAGE && export LANG="$locale" && start_program_in "$folder" && echo "$program_pid $window") \
    >"$work/started" || fail "$locale: the program did not start"
  read -r program_pid window <"$work/started"
  tree dump jactomat 15 >"$work/tree.txt" || fail "$locale: the program is not on the accessibility bus"
  grep -qF 'label | Vous voulez briller en société ? | ' "$work/tree.txt" || fail "$locale: the labels are not French"
  # The role's name is "push button" before libatspi 2.56 (Debian 12), "button" after (Debian 13).
  grep -Eq '^ *(push )?button \| Générer un texte \| Jact-Génération$' "$work/tree.txt" || fail "$locale: the buttons are not French"

  empty=$(box_brightness)
  click_generate
  wait_for_change "$empty" >/dev/null || fail "$locale: generate did not put a text in the box"
  tree menu jactomat xdotool mousemove --window "$window" 200 250 click 3 sleep 0.5 key Down >"$work/menu.txt" ||
    fail "$locale: no context menu reached"
  xdotool key Escape
  entries=$(cut -f1 "$work/menu.txt")
  [ "$(head -n 1 <<<"$entries")" = "$first" ] && [ "$(tail -n 1 <<<"$entries")" = "$last" ] ||
    fail "$locale: the context menu reads: $(tr '\n' ',' <<<"$entries")"

  click_copy
  for _ in $(seq 50); do
    tree dump jactomat >"$work/tree.txt"
    grep -q '^  alert | Jactomat Universel' "$work/tree.txt" && break
    sleep 0.1
  done
  sed -n '/^  alert | Jactomat Universel/,$p' "$work/tree.txt" | grep -Eq '^ *(push )?button \| OK \| ' ||
    { cat "$work/tree.txt" >&2; fail "$locale: the message box has no OK button"; }
  /usr/bin/python3 "$here/read_message_box.py" jactomat 10 >"$work/box.txt" || fail "$locale: the box could not be read"
  grep -qx 'Accès au fichier refusé.' "$work/box.txt" || fail "$locale: the box reads $(cat "$work/box.txt")"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Jactomat Universel$' >/dev/null 2>&1 || break
    sleep 0.1
  done

  click_quit
  wait_for_program_end "$locale: quit did not end the program"
  program_pid=
  # Settings read by the locale's rules (a decimal comma) would be refused.
  if grep -i 'fontconfig error' "$work/program.log" >&2; then fail "$locale: fontconfig could not read its settings"; fi
done
echo "PASS: Qt's texts in French under fr_FR, in English under en_US and C; the program's own in French"
