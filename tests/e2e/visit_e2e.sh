#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The visit button with the real program, its xdg-open a script of the test's that ends when told to:
# the page is its one argument; a failure (no browser found, the action failed) comes in the program's
# message box, as the visit's error, whenever xdg-open ends; the window works on meanwhile; a success
# says nothing; xdg-open outlives the program. Without any xdg-open, $BROWSER opens the page, as before.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
use_program "$1"
host=$2
start_x_server
start_accessibility_bus

folder="$work/folder"
mkdir "$folder" "$work/bin" "$work/no-xdg-open"
printf '[Section 1]\r\np1=Chef,\r\np2=Monsieur,\r\np3=Madame,\r\n[Section 2]\r\np1=le rapport est pr\xeat.\r\np2=tout va bien.\r\np3=on verra.\r\n' \
  >"$folder/jactomat.ini"
# xdg-open notes the page and its pid, waits until the file "go" appears, takes it and ends with the
# code in the file "code".
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened"
echo \$\$ >"$work/xdg-open.pid"
while ! rm "$work/go" 2>/dev/null; do sleep 0.05; done
exit "\$(cat "$work/code")"
SCRIPT
chmod +x "$work/bin/xdg-open"
page="http://$host/hello.html"
visits=0

# Clicks the visit button and waits until xdg-open has been started with the page.
visit() {
  rm -f "$work/xdg-open.pid"
  click_visit
  visits=$((visits + 1))
  for _ in $(seq 100); do [ -s "$work/xdg-open.pid" ] && break; sleep 0.05; done
  [ -s "$work/xdg-open.pid" ] || fail "visit $visits did not start xdg-open"
  [ "$(sed -n "${visits}p" "$work/opened")" = "$page" ] || fail "xdg-open was given: $(cat "$work/opened")"
}
# Reads and answers the program's message box; fails when none comes within $1 seconds.
box_within() { read_message_box jactomat "$1" >"$work/box.txt" 2>/dev/null; }
expect_failure_box() {
  box_within 10 || fail "no message box for: $1"
  [ "$(head -n 1 "$work/box.txt")" = "Jactomat Universel" ] || fail "the box's title: $(head -n 1 "$work/box.txt")"
  grep -qxF "Le navigateur n'a pas pu ouvrir la page $page : $1" "$work/box.txt" || fail "the box says: $(cat "$work/box.txt")"
}

start_program_in "$folder" env PATH="$work/bin:$PATH"

# No browser found: xdg-open ends at once with code 3.
echo 3 >"$work/code"
: >"$work/go"
visit
expect_failure_box "xdg-open n'a trouvé aucun navigateur (code 3)"

# A failure that comes late: the window works meanwhile, and no box comes before it.
echo 4 >"$work/code"
visit
generate_and_wait "generate did not work while xdg-open ran"
if box_within 1; then fail "a box came while xdg-open ran: $(cat "$work/box.txt")"; fi
: >"$work/go"
expect_failure_box "xdg-open a échoué (code 4)"
click_and_wait_for_box click_help "the window did not work again after the box"

# A page opened: nothing is said.
echo 0 >"$work/code"
: >"$work/go"
visit
if box_within 2; then fail "a box came after a page was opened: $(cat "$work/box.txt")"; fi

# xdg-open still running when the program quits: the program ends at once, xdg-open goes on.
visit
opener=$(cat "$work/xdg-open.pid")
click_quit
wait_for_program_end "quit did not end the program while xdg-open ran"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit code $status after quit"
kill -0 "$opener" 2>/dev/null || fail "xdg-open ended with the program"
: >"$work/go"
for _ in $(seq 100); do kill -0 "$opener" 2>/dev/null || break; sleep 0.05; done

# Without xdg-open, the browser that BROWSER names opens the page.
cat >"$work/browser" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$work/browsed"
SCRIPT
chmod +x "$work/browser"
start_program_in "$folder" env PATH="$work/no-xdg-open" BROWSER="$work/browser"
click_visit
for _ in $(seq 100); do [ -s "$work/browsed" ] && break; sleep 0.05; done
[ "$(cat "$work/browsed" 2>/dev/null)" = "$page" ] || fail "without xdg-open, the browser was given '$(cat "$work/browsed" 2>/dev/null)'"
if box_within 1; then fail "a box came after the browser opened the page: $(cat "$work/box.txt")"; fi
click_quit
wait_for_program_end "quit did not end the program"
program_pid=
echo "PASS: xdg-open's failures come in the message box whenever it ends, the window working meanwhile; a success says nothing; xdg-open outlives the program; BROWSER serves without it"
