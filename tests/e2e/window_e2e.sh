#!/usr/bin/env bash
# Starts the real program under Xvfb in a folder holding a phrase file, checks its window and caption,
# clicks generate, help and quit at their places on screen, and checks that quit ends the program with
# exit code 0.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=
program_pid=

cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" /tmp/jactomat-e2e-failure.png &&
    echo "screen saved to /tmp/jactomat-e2e-failure.png" >&2
  exit 1
}

# Xvfb picks a free display itself and tells which.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"
xset r off

mkdir "$work/folder"
printf '[Section 1]\r\np1=Chef,\r\n[Section 2]\r\np1=le rapport est pr\xeat.\r\n' >"$work/folder/jactomat.ini"

cd "$work/folder"
unset QT_QPA_PLATFORM
"$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Le Jactomat Universel v1\.0$' | head -n 1) ||
  fail "the window did not appear"
[ "$(xdotool getwindowname "$window")" = "Le Jactomat Universel v1.0" ] || fail "wrong caption"
xdotool getwindowgeometry "$window" | grep -q 'Geometry: 506x416' || fail "client area is not 506 x 416"

# The text box's inside, as the grey level of its pixels (1 is all white).
box_brightness() {
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop 440x150+22+198 +repage -colorspace gray -format '%[fx:mean]' info:
}
# Waits until the box no longer looks as it did.
wait_for_change() {
  local before=$1 now
  for _ in $(seq 50); do
    now=$(box_brightness)
    [ "$now" != "$before" ] && { echo "$now"; return 0; }
    sleep 0.1
  done
  return 1
}
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

empty=$(box_brightness)
[ "$empty" = 1 ] || fail "the text box is not empty at start ($empty)"

click_at 76 388   # generate
generated=$(wait_for_change "$empty") || fail "generate did not put a text in the box"

click_at 252 387  # help
helped=$(wait_for_change "$generated") || fail "help did not replace the text"
awk -v g="$generated" -v h="$helped" 'BEGIN { exit !(h < g) }' || fail "the help should fill more of the box than one sentence"

click_at 76 388   # generate again, after the help
wait_for_change "$helped" >/dev/null || fail "generate after help did not replace the help"

click_at 428 388  # quit
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$program_pid" 2>/dev/null && fail "quit did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "exit code $status after quit"; }
[ ! -e "$work/folder/jact.txt" ] || fail "quit wrote a save file"
echo "PASS: window shown, generate, help, generate and quit worked by mouse; exit code 0"
