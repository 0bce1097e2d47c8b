#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program started where no display can be reached: one French line of its own on standard
# error, the last one, saying what is missing where that is known; exit status 1, nothing on standard
# output, no abort. Then, with a platform that needs no display, Qt's messages from the start-up still
# come out as usual. --help and --version answer there all the same, on standard output, with status
# 0 (or 1 and a line saying why when the answer cannot be written); other arguments are ignored.
set -euo pipefail
program=$(realpath "$1")
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
runtime="$work/runtime"
mkdir -m 700 "$runtime"

# The program again, beside a qt.conf that shows Qt only some of its platform plugins, as where
# qt6-wayland or qt6-qpa-plugins is not installed.
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
with_only() {
  local name=$1
  shift
  mkdir -p "$work/$name/bin" "$work/$name/plugins/platforms"
  cp "$program" "$work/$name/bin/jactomat"
  for plugin in "$@"; do ln -s "$plugins/platforms/$plugin" "$work/$name/plugins/platforms/"; done
  printf '[Paths]\nPlugins=%s\n' "$work/$name/plugins" >"$work/$name/bin/qt.conf"
}
with_only no-wayland libqxcb.so libqoffscreen.so
with_only no-x11 libqwayland-generic.so libqoffscreen.so

advice="lancez le Jactomat depuis une session de bureau."
# The Wayland client library says on its own line that it finds no runtime folder: a line that may
# come before the program's.
library_line="error: XDG_RUNTIME_DIR is invalid or not set in the environment."
# name | program (empty: the one built) | environment | the program's line on standard error
cases=(
  "nothing set|||jactomat : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini) ; $advice"
  "X display that does not answer||DISPLAY=:4711|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « :4711 » ; $advice"
  "Wayland display that does not answer||WAYLAND_DISPLAY=wayland-nowhere XDG_RUNTIME_DIR=$runtime|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « wayland-nowhere » ; $advice"
  "Wayland display by its path||WAYLAND_DISPLAY=$runtime/wayland-nowhere|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « $runtime/wayland-nowhere » ; $advice"
  "Wayland display without a runtime folder||WAYLAND_DISPLAY=wayland-nowhere|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « wayland-nowhere » (XDG_RUNTIME_DIR n'est pas défini) ; $advice"
  "both, X asked for by name||WAYLAND_DISPLAY=wayland-nowhere DISPLAY=:4711 QT_QPA_PLATFORM=xcb|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « wayland-nowhere » ni sur « :4711 » ; $advice"
  "Qt's platform messages on||QT_LOGGING_RULES=qt.qpa.*=true|jactomat : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY n'est défini) ; $advice"
  "Wayland display, Qt without Wayland|no-wayland|WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=$runtime|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « wayland-0 » : la prise en charge de Wayland par Qt manque (paquet qt6-wayland)."
  "both, Qt without Wayland|no-wayland|WAYLAND_DISPLAY=wayland-0 DISPLAY=:4711 XDG_RUNTIME_DIR=$runtime|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « wayland-0 » ni sur « :4711 » : la prise en charge de Wayland par Qt manque (paquet qt6-wayland)."
  "X display, Qt without X11|no-x11|DISPLAY=:0|jactomat : impossible d'ouvrir une fenêtre sur l'affichage « :0 » : la prise en charge de X11 par Qt manque (paquet qt6-qpa-plugins)."
)
for row in "${cases[@]}"; do
  IFS='|' read -r name variant settings expected <<<"$row"
  run=$program
  [ -z "$variant" ] || run="$work/$variant/bin/jactomat"
  status=0
  # shellcheck disable=SC2086 # the settings are words of NAME=VALUE
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR $settings "$run" >"$work/out" 2>"$work/err" ||
    status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1 ($(cat "$work/err"))"
  [ ! -s "$work/out" ] || fail "$name: wrote to standard output: $(cat "$work/out")"
  [ "$(tail -n 1 "$work/err")" = "$expected" ] || fail "$name: standard error reads '$(cat "$work/err")'"
  others=$(head -n -1 "$work/err" | grep -vxF "$library_line" || true)
  [ -z "$others" ] || fail "$name: standard error holds more than the program's line: $(cat "$work/err")"
  [ -z "$(find "$work" -name 'core*' -print -quit)" ] || fail "$name: left a core dump"
done

# --help and --version need no display; any other argument is ignored, as is an option after "--".
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$program" "$@"; }
status=0
no_display --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "--help: status $status, standard error '$(cat "$work/err")'"
head -n 1 "$work/out" | grep -qx 'Usage : jactomat \[--help | --version\]' || fail "--help printed: $(cat "$work/out")"
grep -q '^  --version ' "$work/out" || fail "--help does not tell --version"
status=0
no_display fichier.ini --version -x >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "--version: status $status, standard error '$(cat "$work/err")'"
[ "$(cat "$work/out")" = "jactomat (Jactomat Universel) $version" ] || fail "--version printed: $(cat "$work/out")"
status=0
no_display --help >/dev/full 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "--help on a full disk: status $status"
[ "$(cat "$work/err")" = "jactomat : écriture impossible sur la sortie : plus de place sur le disque" ] ||
  fail "--help on a full disk said '$(cat "$work/err")'"
for arguments in "-h" "--aide fichier.ini" "-- --help"; do
  status=0
  # shellcheck disable=SC2086 # the arguments' words
  no_display $arguments >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] && [ ! -s "$work/out" ] && grep -q '^jactomat : aucun affichage graphique' "$work/err" ||
    fail "'$arguments' was not ignored: status $status, $(cat "$work/out" "$work/err")"
done

# A start that works: the messages Qt gives while the application object is made are passed on.
status=0
env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.plugin=true' timeout 3 "$program" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 124 ] || fail "the program did not keep running on the offscreen platform (status $status): $(cat "$work/err")"
grep -q '^qt.qpa.plugin: Successfully loaded Qt platform plugin "offscreen"' "$work/err" ||
  fail "Qt's messages from the start-up were not passed on: $(cat "$work/err")"
echo "PASS: no display gives one French line and exit status 1; Qt's start-up messages still come out; --help and --version answer without a display"
