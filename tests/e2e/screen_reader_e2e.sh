#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program heard through Orca itself, in French, as a blind user hears it on a desktop: a
# window manager, the accessibility bus, Orca speaking through speech-dispatcher (its speech written to
# a file). The buttons are clicked with the mouse and take no focus, so the box keeps it (a blind user
# reaches them with Orca's flat review, whose click works through their press action). After generate
# Orca speaks the new text whole, once (three times: each new text, even the same again, the first one
# after text typed in the box, so with the caret elsewhere); after Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y the
# first words of the text that came back; after copy that the text was copied and added to jact.txt,
# after help that the help is shown, and after generate again the new text once; Tab takes it to the
# link to the author's page.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
use_program "$1"
start_french_desktop
start_screen_reader

folder="$work/folder"
mkdir "$folder"
printf '[Section 1]\r\np1=Chef,\r\np2=Monsieur le directeur,\r\np3=Ch\xe8re coll\xe8gue,\r\n[Section 2]\r\np1=le rapport est pr\xeat.\r\np2=la r\xe9union est report\xe9e.\r\np3=tout va bien.\r\n' \
  >"$folder/jactomat.ini"
start_program_in "$folder"
wait_for_speech 0 "Le Jactomat Universel v1.0" >/dev/null || fail "Orca did not present the window"
wait_for_speech 0 "Texte du Jactomat" >/dev/null || fail "Orca did not present the text box"

# Runs the command given (its words in one argument) and prints what Orca then speaks that holds the
# text given.
heard_after() {
  local command=$1 text=$2 mark
  mark=$(speech_mark)
  # shellcheck disable=SC2086 # the command's words
  $command
  wait_for_speech "$mark" "$text"
}

# How many lines spoken after line MARK hold TEXT, once Orca has had time to say everything.
times_spoken() {
  sleep 1.5
  tail -n +"$(($1 + 1))" "$speech_log" | grep -cF -- "$2" || true
}

# Generates and prints the new text, once Orca has spoken it; fails unless it is spoken once.
generate_heard_once() {
  local what=$1 mark text heard deadline
  mark=$(speech_mark)
  click_generate
  # The text is read from the box once Orca has spoken after the click; it may be the one before again.
  heard=
  deadline=$((SECONDS + 10))
  while [ -z "$heard" ] && [ "$SECONDS" -lt "$deadline" ]; do
    text=$(box_text | sed 's/^ *//')
    [ -n "$text" ] && heard=$(tail -n +"$((mark + 1))" "$speech_log" | grep -F -m 1 -- "$text") || sleep 0.1
  done
  [ -n "$heard" ] || fail "$what: Orca did not speak the new text '$text'"
  [ "$(times_spoken "$mark" "$text")" -eq 1 ] || fail "$what: Orca spoke the new text more than once"
  echo "$what: $heard" >&2
  printf '%s\n' "$text"
}

xdotool type --delay 30 "Mon brouillon"
for _ in $(seq 50); do [ "$(box_text)" = "Mon brouillon" ] && break; sleep 0.1; done
typed=$(box_text)
texts=()
for try in 1 2 3; do
  text=$(generate_heard_once "generate, try $try") || exit 1
  texts+=("$text")
done

# Undo and redo say the first words of what came back: keys | what Orca says.
steps=(
  "ctrl+z|Annulé : ${texts[1]}"
  "ctrl+z|Annulé : ${texts[0]}"
  "ctrl+z|Annulé : $typed"
  "ctrl+shift+z|Rétabli : ${texts[0]}"
  "ctrl+y|Rétabli : ${texts[1]}"
  "ctrl+y|Rétabli : ${texts[2]}"
)
for step in "${steps[@]}"; do
  IFS='|' read -r keys said <<<"$step"
  heard=$(heard_after "xdotool key $keys" "$said") || fail "$keys: Orca did not say '$said'"
  echo "$keys: $heard"
done

heard=$(heard_after click_copy "Texte copié et ajouté à jact.txt") || fail "copy: Orca did not speak the confirmation"
echo "copy: $heard"
[ -s "$folder/jact.txt" ] || fail "copy did not save"
heard=$(heard_after click_help "Aide affichée") || fail "help: Orca did not speak that the help is shown"
echo "help: $heard"
# The caret at the help's end, elsewhere than where a new text puts it: the new text is still said once.
generate_heard_once "generate after help" >/dev/null || exit 1
heard=$(heard_after "xdotool key Tab" "Page de l'auteur lien") || fail "Tab: Orca did not speak the link"
echo "Tab: $heard"

click_quit
wait_for_program_end "quit did not end the program"
program_pid=
echo "PASS: Orca speaks the new text once after each generate, the first words back after each undo and redo, the copy's confirmation, the help shown and the link"
