#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time under Xvfb: from launch to the window mapped on screen, for jactomat (with the sample
# phrase file) and for a minimal Qt 6 window, side by side over several runs. Prints the medians and
# their ratio; the goal is jactomat within 1.3 times the minimal window.
set -euo pipefail
# Both programs run in a private D-Bus session, as on any desktop: without one, each Qt program would
# first try to start a bus of its own.
if [ -z "${JACTOMAT_BENCH_SESSION:-}" ]; then
  JACTOMAT_BENCH_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
build=$(realpath "${1:-build}")
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-15}
jactomat="$build/app/jactomat"
minimal="$build/bench/startup/minimal_qt_window"
with_text="$build/bench/startup/text_qt_window"
timer="$build/bench/startup/window_map_timer"
work=$(mktemp -d)
xvfb_pid=

cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
cp "$root/sample/jactomat.ini" "$work/"
cd "$work"

# Both run under a French locale, made here, so that jactomat loads Qt's French translation as a
# French user's does.
export LOCPATH="$work/locales"
mkdir "$LOCPATH"
localedef -i fr_FR -f UTF-8 "$LOCPATH/fr_FR.UTF-8" >/dev/null 2>&1 || echo "startup.sh: could not make fr_FR.UTF-8" >&2
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=fr_FR.UTF-8

# Microseconds from launch until a window of that caption is mapped.
time_to_window() { "$timer" "$2" "$1" 2>/dev/null; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of each first, so that all find the font and plugin caches warm.
time_to_window "$minimal" "Minimal Qt 6 window" >/dev/null
time_to_window "$jactomat" "Le Jactomat Universel v1.0" >/dev/null
time_to_window "$with_text" "Qt 6 window with text" >/dev/null

: >"$work/minimal.us"
: >"$work/jactomat.us"
: >"$work/text.us"
for _ in $(seq "$runs"); do
  time_to_window "$minimal" "Minimal Qt 6 window" >>"$work/minimal.us"
  time_to_window "$jactomat" "Le Jactomat Universel v1.0" >>"$work/jactomat.us"
  time_to_window "$with_text" "Qt 6 window with text" >>"$work/text.us"
done

minimal_median=$(median <"$work/minimal.us")
jactomat_median=$(median <"$work/jactomat.us")
text_median=$(median <"$work/text.us")
LC_ALL=C awk -v m="$minimal_median" -v j="$jactomat_median" -v t="$text_median" -v n="$runs" 'BEGIN {
  ratio = j / m
  printf "start-up to window on screen, median of %d runs under Xvfb, French locale\n", n
  printf "  minimal Qt 6 window   %8.1f ms\n", m / 1000
  printf "  jactomat (sample)     %8.1f ms\n", j / 1000
  printf "  ratio                 %8.2fx   (goal <= 1.30x: %s)\n", ratio, ratio <= 1.3 ? "met" : "MISSED"
  printf "  for reference, the minimal window with one label and one text box: %.1f ms, %.2fx\n", t / 1000, t / m
}'
