# SPDX-License-Identifier: GPL-3.0-or-later
# What the end-to-end scripts share, sourced by them: a private Xvfb display, a work folder removed at
# the end, the program started in a folder, its window found by caption, mouse clicks at window
# coordinates, and a failure report that keeps a picture of the screen.
# The sourcing script sets `program` and may add to `cleanup_more` (a function run at the end).
work=$(mktemp -d)
xvfb_pid=
program_pid=
accessibility_bus_pid=

cleanup_more() { :; }
cleanup() {
  cleanup_more
  [ -n "$accessibility_bus_pid" ] && kill "$accessibility_bus_pid" 2>/dev/null || true
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  # The server is gone before the next test starts one of its own.
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" /tmp/jactomat-e2e-failure.png &&
    echo "screen saved to /tmp/jactomat-e2e-failure.png" >&2
  [ -s "$work/program.log" ] && { echo "program output:" >&2; cat "$work/program.log" >&2; }
  exit 1
}

# Xvfb picks a free display itself and tells which. It must not reset when its last client leaves
# (xset, at start): a client connecting during the reset would be refused.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  export DISPLAY=":$(cat "$work/display")"
  xset r off
  unset QT_QPA_PLATFORM
}

# Starts the program in folder $1 and sets `window` to its main window. Further arguments are a
# command that starts the program (such as `prlimit --fsize=1024 --`).
start_program_in() {
  local folder=$1
  shift
  (cd "$folder" && exec "$@" "$program") >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Le Jactomat Universel v1\.0$' | head -n 1) ||
    fail "the window did not appear"
}

# The accessibility bus of the private D-Bus session the script runs in (it starts itself again under
# dbus-run-session first), as on a desktop with a screen reader; Qt then always talks to it.
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
  accessibility_bus_pid=$!
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Locales made for the test (such as fr_FR en_US), in UTF-8, in a folder of its own: the machine
# need have none but C.
make_locales() {
  export LOCPATH="$work/locales"
  mkdir -p "$LOCPATH"
  local name
  for name in "$@"; do
    localedef -i "$name" -f UTF-8 "$LOCPATH/$name.UTF-8" >"$work/localedef.log" 2>&1 ||
      { cat "$work/localedef.log" >&2; fail "cannot make the locale $name.UTF-8"; }
  done
}

click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Waits until the program has ended (after a quit); fails with the message given when it goes on.
wait_for_program_end() {
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || return 0; sleep 0.05; done
  fail "$1"
}

# The places of the buttons in the window.
click_generate() { click_at 76 388; }
click_copy() { click_at 164 388; }
click_help() { click_at 252 387; }
click_quit() { click_at 428 388; }

# The text box's inside, as the grey level of its pixels (1 is all white).
box_brightness() {
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop 440x150+22+198 +repage -colorspace gray -format '%[fx:mean]' info:
}
# Waits until the box no longer looks as it did; prints how it looks now.
wait_for_change() {
  local before=$1 now
  for _ in $(seq 50); do
    now=$(box_brightness)
    [ "$now" != "$before" ] && { echo "$now"; return 0; }
    sleep 0.1
  done
  return 1
}
