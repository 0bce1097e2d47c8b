#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program started where no display can be reached: one French line on standard error, exit
# status 1, nothing on standard output, no abort. Then, with a platform that needs no display, Qt's
# messages from the start-up still come out as usual.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

# name | environment | the line expected on standard error
cases=(
  "nothing set||jactomat : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini) ; lancez le Jactomat depuis une session de bureau."
  "X display that does not answer|DISPLAY=:4711|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « :4711 » ; lancez le Jactomat depuis une session de bureau."
  "Wayland display that does not answer|WAYLAND_DISPLAY=wayland-nowhere|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « wayland-nowhere » ; lancez le Jactomat depuis une session de bureau."
  "both, X asked for by name|WAYLAND_DISPLAY=wayland-nowhere DISPLAY=:4711 QT_QPA_PLATFORM=xcb|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « wayland-nowhere » ni sur « :4711 » ; lancez le Jactomat depuis une session de bureau."
  "Qt's platform messages on|QT_LOGGING_RULES=qt.qpa.*=true|jactomat : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini) ; lancez le Jactomat depuis une session de bureau."
)
for row in "${cases[@]}"; do
  IFS='|' read -r name settings expected <<<"$row"
  status=0
  # shellcheck disable=SC2086 # the settings are words of NAME=VALUE
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $settings "$program" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1 ($(cat "$work/err"))"
  [ ! -s "$work/out" ] || fail "$name: wrote to standard output: $(cat "$work/out")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: standard error holds $(wc -l <"$work/err") lines: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "$expected" ] || fail "$name: standard error reads '$(cat "$work/err")'"
  [ -z "$(find "$work" -name 'core*' -print -quit)" ] || fail "$name: left a core dump"
done

# A start that works: the messages Qt gives while the application object is made are passed on.
status=0
env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.plugin=true' timeout 3 "$program" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 124 ] || fail "the program did not keep running on the offscreen platform (status $status): $(cat "$work/err")"
grep -q '^qt.qpa.plugin: Successfully loaded Qt platform plugin "offscreen"' "$work/err" ||
  fail "Qt's messages from the start-up were not passed on: $(cat "$work/err")"
echo "PASS: no display gives one French line and exit status 1; Qt's start-up messages still come out"
