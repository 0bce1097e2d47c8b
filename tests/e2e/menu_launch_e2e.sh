#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first launch from the menu, as a new user: the build installed under a prefix with spaces, its
# desktop entry run by GLib's launcher (as GNOME runs menu entries) with an empty home folder. The
# program starts in <documents>/Jactomat with the sample there; generate gives a text of the sample,
# copy saves it in <documents>/Jactomat/jact.txt. A second launch keeps the phrase file the user edited.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
build=$(realpath "$1")
sample=$(realpath "$2")
start_x_server

prefix="$work/pré fix (menu)"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install failed"
entry="$prefix/share/applications/org.example.jactomat.desktop"
export HOME="$work/home"
mkdir "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME
jactomat_folder="$HOME/Jactomat"  # an empty home has no documents folder of its own

# Runs the entry as a desktop does, from elsewhere, and finds the window and its process.
launch_from_menu() {
  (cd / && gio launch "$entry") >"$work/program.log" 2>&1 || fail "gio could not launch the entry"
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Le Jactomat Universel v1\.0$' | head -n 1) ||
    fail "the window did not appear"
  program_pid=$(xdotool getwindowpid "$window")
  [ "$(readlink "/proc/$program_pid/cwd")" = "$jactomat_folder" ] ||
    fail "the program works in '$(readlink "/proc/$program_pid/cwd")'"
}
quit() {
  click_quit
  wait_for_program_end "quit did not end the program"
  program_pid=
}
# Generates, copies, and prints the clipboard once jact.txt has grown.
generate_and_copy() {
  generate_and_wait
  copy_and_wait_for_save "$jactomat_folder/jact.txt"
  timeout 5 xclip -o -selection clipboard
}

launch_from_menu
cmp -s "$sample" "$jactomat_folder/jactomat.ini" || fail "the sample was not copied into the Jactomat folder"
text=$(generate_and_copy)
/usr/bin/python3 "$e2e_dir/sample_text.py" "$sample" "$text" || fail "'$text' is not a text of the sample"
tail -n +20 "$jactomat_folder/jact.txt" | tr -d '\r\n' | iconv -f WINDOWS-1252 -t UTF-8 >"$work/saved"
[ "$(cat "$work/saved")" = "$text" ] || fail "jact.txt holds '$(cat "$work/saved")'"
quit
[ "$(ls -A "$jactomat_folder" | sort | tr '\n' ' ')" = "jact.txt jactomat.ini " ] ||
  fail "the Jactomat folder holds $(ls -A "$jactomat_folder")"

# The user makes the phrase file their own; the next launch keeps it, and jact.txt grows.
printf '[Section 1]\r\np1=Mon jact \xe0 moi\r\n' >"$jactomat_folder/jactomat.ini"
cp "$jactomat_folder/jactomat.ini" "$work/edited"
cp "$jactomat_folder/jact.txt" "$work/saved_before"
launch_from_menu
cmp -s "$work/edited" "$jactomat_folder/jactomat.ini" || fail "the second launch changed the edited phrase file"
text=$(generate_and_copy)
[ "$text" = " Mon jact à moi" ] || fail "the second launch made '$text'"
cmp -s -n "$(stat -c %s "$work/saved_before")" "$work/saved_before" "$jactomat_folder/jact.txt" ||
  fail "jact.txt was not appended to"
quit
echo "PASS: the menu entry starts the program in ~/Jactomat with the sample; texts land in its jact.txt; an edited phrase file is kept"
