# SPDX-License-Identifier: GPL-3.0-or-later
# What the end-to-end scripts share, sourced by them first (with `set -euo pipefail` already on): a
# private D-Bus session (the script starts itself again under dbus-run-session), a private Xvfb display,
# a work folder removed at the end, the program started in a folder, its window found by caption, mouse
# clicks at window coordinates, the steps every script takes (generate then wait for the box to
# change, copy then wait for jact.txt to grow), the accessibility bus read as a screen reader reads it,
# Orca itself with its speech written to a file, and a failure report that keeps a picture of the
# screen. The sourcing script may add to `cleanup_more` (a function run at the end).
if [ -z "${JACTOMAT_E2E_SESSION:-}" ]; then
  JACTOMAT_E2E_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
program=${program:-}
xvfb_pid=
program_pid=
accessibility_bus_pid=
window_manager_pid=
screen_reader_pid=
speech_log=

cleanup_more() { :; }
cleanup() {
  cleanup_more
  # Orca does not end on SIGTERM; its speech server ends once Orca is gone.
  [ -n "$screen_reader_pid" ] && kill -KILL "$screen_reader_pid" 2>/dev/null || true
  local speech_server_pid
  speech_server_pid=$(cat "$work/run/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null || true)
  [ -n "$speech_server_pid" ] && kill "$speech_server_pid" 2>/dev/null || true
  [ -n "$accessibility_bus_pid" ] && kill "$accessibility_bus_pid" 2>/dev/null || true
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$window_manager_pid" ] && kill "$window_manager_pid" 2>/dev/null || true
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
  if [ -n "$speech_log" ]; then
    echo "Orca spoke:" >&2
    cat "$speech_log" >&2 2>/dev/null || true
    cp "$work/orca-debug.out" /tmp/jactomat-e2e-orca-debug.out 2>/dev/null &&
      echo "Orca's debug output saved to /tmp/jactomat-e2e-orca-debug.out" >&2
  fi
  exit 1
}

# The program under test, from the script's first argument.
use_program() { program=$(realpath "$1"); }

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

# The accessibility bus of the script's D-Bus session, as on a desktop with a screen reader; Qt then
# always talks to it.
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
  accessibility_bus_pid=$!
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# A window manager, as on any desktop: it gives the keyboard focus to a window that opens, which is
# how a screen reader learns that the window became active.
start_window_manager() {
  openbox --sm-disable >"$work/window-manager.log" 2>&1 &
  window_manager_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "the window manager did not start"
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

# A French user's desktop: the X server, the accessibility bus, a window manager and the fr_FR locale.
start_french_desktop() {
  start_x_server
  start_accessibility_bus
  start_window_manager
  make_locales fr_FR
  unset LC_ALL LC_MESSAGES LANGUAGE
  export LANG=fr_FR.UTF-8
}

# Orca, with a home of its own (its defaults speak), in the locale in force, on the accessibility bus
# and the window manager started before. Its speech server, speech-dispatcher, is started by Orca with
# a private configuration whose one output module writes each text it is given to speak as a line of
# `speech_log`, and plays no sound. Returns once Orca has said that it is on.
start_screen_reader() {
  local home="$work/orca-home" runtime="$work/run"
  local config="$home/.config/speech-dispatcher"
  mkdir -p "$config/modules" "$work/speech-logs" "$runtime"
  chmod 700 "$runtime"
  speech_log="$work/spoken.log"
  : >"$speech_log"
  cat >"$config/speechd.conf" <<EOF
LogDir "$work/speech-logs"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
DefaultLanguage "fr"
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
  # The module runs this line through the shell with the text, quoted, in place of $DATA.
  cat >"$config/modules/file.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>'$speech_log'"
GenericLanguage "fr" "fr" "utf-8"
AddVoice "fr" "MALE1" "fr"
EOF
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$runtime" \
    orca --debug-file="$work/orca-debug.out" --disable=braille --disable=braille-monitor >"$work/orca.log" 2>&1 &
  screen_reader_pid=$!
  wait_for_speech 0 "" >/dev/null || fail "Orca did not start speaking"
}

# Lines spoken so far: a mark that wait_for_speech looks after.
speech_mark() { wc -l <"$speech_log"; }
# Waits up to ten seconds for a spoken line, after line MARK, that holds TEXT; prints it.
wait_for_speech() {
  local mark=$1 text=$2
  for _ in $(seq 100); do
    tail -n +"$((mark + 1))" "$speech_log" | grep -F -m 1 -- "$text" && return 0
    sleep 0.1
  done
  return 1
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
click_visit() { click_at 340 387; }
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

# How the box looked after the last of the steps below.
box_look=
# Clicks with the command given (click_generate, click_help) and waits until the box looks otherwise;
# fails with the message given when it does not.
click_and_wait_for_box() {
  local before
  before=$(box_brightness)
  "$1"
  box_look=$(wait_for_change "$before") || fail "$2"
}
generate_and_wait() { click_and_wait_for_box click_generate "${1:-generate did not put a text in the box}"; }
# Clicks copy and waits until the save file $1 has grown; fails with the message given when it does not.
copy_and_wait_for_save() {
  local file=$1 message=${2:-copy did not save in $1} before
  before=$(stat -c %s "$file" 2>/dev/null || echo 0)
  click_copy
  for _ in $(seq 100); do
    [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -gt "$before" ] && return 0
    sleep 0.05
  done
  fail "$message"
}

# The program as a screen reader reads it, through the accessibility bus (see accessible_tree.py).
accessible_tree() { /usr/bin/python3 "$e2e_dir/accessible_tree.py" "$@"; }
# The text box's whole text.
box_text() { accessible_tree text jactomat "Texte du Jactomat"; }
# Reads the program's message box and presses its OK button (see read_message_box.py).
read_message_box() { /usr/bin/python3 "$e2e_dir/read_message_box.py" "$@"; }
