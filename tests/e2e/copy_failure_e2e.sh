#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves that fail, worked as a person would: the real program under Xvfb, started with a file-size
# limit of 1 KiB, in a folder where jact.txt is first a FIFO that another program holds open and never
# reads, then a link to a file on a full disk (a small file system mounted for the test, when run as
# root). Each copy click shows the error in a message box, read here as a screen reader reads it, and
# the program goes on: a FIFO, a full disk, then a save beyond the size limit. The text is on the
# clipboard all the same, and once the limit is lifted the next click saves.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
use_program "$1"
start_x_server
start_accessibility_bus

full_disk=
cleanup_more() {
  [ -n "$full_disk" ] && umount -l "$full_disk" 2>/dev/null || true
  exec 3>&- 2>/dev/null || true
}

# Clicks copy and checks the message box's title and text.
copy_shows() {
  click_copy
  read_message_box jactomat 15 >"$work/box.txt" || fail "no message box for '$1'"
  [ "$(sed -n 1p "$work/box.txt")" = "Jactomat Universel" ] || fail "box title: '$(sed -n 1p "$work/box.txt")'"
  grep -qxF "$1" "$work/box.txt" || fail "box text: '$(tail -n +2 "$work/box.txt")', expected '$1'"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Jactomat Universel$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the message box did not close"
}

folder="$work/folder"
mkdir "$folder"
# One text, longer than what 1 KiB leaves after the banner.
fragment=$(printf 'Un texte \xe0 garder, %.0s' $(seq 12))
fragment=${fragment% }
printf '[Section 1]\r\np1=%s\r\n' "$fragment" >"$folder/jactomat.ini"
text=" $(printf '%s' "$fragment" | iconv -f WINDOWS-1252 -t UTF-8)"
# A FIFO that this script holds open, as a program reading it would, and never reads.
mkfifo "$folder/jact.txt"
exec 3<>"$folder/jact.txt"

size_limit=$(prlimit --pid $$ --fsize --noheadings --raw --output SOFT)
start_program_in "$folder" prlimit --fsize=1024: --
generate_and_wait

copy_shows "Accès au fichier refusé."
clip=$(timeout 5 xclip -o -selection clipboard) || true
[ "$clip" = "$text" ] || fail "the clipboard holds '$clip', not '$text'"
exec 3>&-
rm "$folder/jact.txt"

# A small file system, filled up, holding the file that jact.txt leads to.
mkdir "$work/full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  full_disk="$work/full"
  : >"$full_disk/jact.txt"
  dd if=/dev/zero of="$full_disk/filler" bs=4k 2>/dev/null || true
  ln -s "$full_disk/jact.txt" "$folder/jact.txt"
  copy_shows "Erreur E/S 112."
  [ ! -s "$full_disk/jact.txt" ] || fail "a save onto a full disk left $(stat -c %s "$full_disk/jact.txt") bytes"
  rm "$folder/jact.txt"
  full_disk_shown=' a full disk "Erreur E/S 112.",'
else
  echo "note: not root, the full disk is left out" >&2
  full_disk_shown=
fi

copy_shows "Erreur E/S 27."
kill -0 "$program_pid" 2>/dev/null || fail "the program ended at the file-size limit"
[ ! -e "$folder/jact.txt" ] || fail "a save beyond the limit left a file of $(stat -c %s "$folder/jact.txt") bytes"

prlimit --pid "$program_pid" --fsize="$size_limit":
copy_and_wait_for_save "$folder/jact.txt" "the next click did not save"
[ "$(tail -n +20 "$folder/jact.txt" | tr -d '\r\n' | iconv -f WINDOWS-1252 -t UTF-8)" = "$text" ] ||
  fail "the next save does not hold the text"
echo "PASS: a FIFO shows \"Accès au fichier refusé.\",$full_disk_shown the file-size limit \"Erreur E/S 27.\"; the next click saves"
