#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu launcher's time against the length of the documents folder's path that user-dirs.dirs names:
# paths of 100 to 4,000 characters, of plain letters (one written as is), and of backslashes (each
# written escaped, two characters in the file). Each launch starts a stand-in program that does nothing,
# so the time is the launcher's own. Prints the median of RUNS launches (5 unless set) for each.
# LAUNCHER=path/to/jactomat-launcher.in times another launcher's source (to set two side by side).
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-5}
source=${LAUNCHER:-$root/resources/jactomat-launcher.in}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Installed as it would be: the launcher, a stand-in program beside it and the sample under share/.
mkdir -p "$work/games" "$work/share/jactomat"
sed 's|@SAMPLE_FROM_LAUNCHER@|../share/jactomat/jactomat.ini|' "$source" >"$work/games/jactomat-launcher"
cp "$root/sample/jactomat.ini" "$work/share/jactomat/jactomat.ini"
printf '#!/bin/sh\nexit 0\n' >"$work/games/jactomat"
chmod 755 "$work/games/jactomat-launcher" "$work/games/jactomat"

# A home folder whose documents folder has a path of LENGTH characters made of CHARACTER, in parts of
# 200 at most; prints the home folder.
make_home() {  # make_home LENGTH CHARACTER
  local length=$1 character=$2 home part="" size room
  home=$(mktemp -d "$work/home.XXXXXX")
  while [ ${#part} -lt 200 ]; do part=$part$character; done
  local path=$home
  while [ ${#path} -lt "$length" ]; do
    room=$((length - ${#path} - 1))
    if [ "$room" -le 200 ]; then size=$room; elif [ "$room" -le 202 ]; then size=100; else size=200; fi
    path="$path/${part:0:$size}"
  done
  mkdir -p "$path" "$home/.config"
  printf 'XDG_DOCUMENTS_DIR="%s"\n' "$(printf '%s' "$path" | sed 's/[\\"$`]/\\&/g')" >"$home/.config/user-dirs.dirs"
  printf '%s\n' "$home"
}

median_ms() {  # median_ms HOME
  local home=$1 times=() start end
  for _ in $(seq "$runs"); do
    rm -rf "$home/Jactomat"
    start=$(date +%s%N)
    env -i HOME="$home" PATH=/usr/bin:/bin "$work/games/jactomat-launcher"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p" | awk '{ printf "%.1f", $1 / 1000 }'
}

echo "launcher: $source"
printf '%-8s %14s %16s\n' length "letters (ms)" "backslashes (ms)"
for length in 100 1000 2000 4000; do
  letters=$(median_ms "$(make_home "$length" d)")
  backslashes=$(median_ms "$(make_home "$length" '\')")
  printf '%-8s %14s %16s\n' "$length" "$letters" "$backslashes"
done
