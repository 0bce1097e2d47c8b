#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb in a folder holding a phrase file, checks its window and caption,
# clicks generate, help and quit at their places on screen, and checks that quit ends the program with
# exit code 0.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
use_program "$1"
start_x_server

mkdir "$work/folder"
printf '[Section 1]\r\np1=Chef,\r\n[Section 2]\r\np1=le rapport est pr\xeat.\r\n' >"$work/folder/jactomat.ini"
start_program_in "$work/folder"

[ "$(xdotool getwindowname "$window")" = "Le Jactomat Universel v1.0" ] || fail "wrong caption"
xdotool getwindowgeometry "$window" | grep -q 'Geometry: 506x416' || fail "client area is not 506 x 416"

[ "$(box_brightness)" = 1 ] || fail "the text box is not empty at start ($(box_brightness))"

generate_and_wait
generated=$box_look
click_and_wait_for_box click_help "help did not replace the text"
awk -v g="$generated" -v h="$box_look" 'BEGIN { exit !(h < g) }' || fail "the help should fill more of the box than one sentence"
generate_and_wait "generate after help did not replace the help"

click_quit
wait_for_program_end "quit did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit code $status after quit"
[ ! -e "$work/folder/jact.txt" ] || fail "quit wrote a save file"
echo "PASS: window shown, generate, help, generate and quit worked by mouse; exit code 0"
