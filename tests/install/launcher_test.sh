#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu launcher, installed as it would be (launcher and a stand-in program side by side, the sample
# under share/), under prefixes and home folders with spaces and odd characters. For each situation:
# the folder the program starts in, what the launcher made there, and that nothing that was there
# changed. Then launches at the same time, and launches killed at random moments: the phrase file is
# always whole or absent.
set -euo pipefail
launcher_built=$(realpath "$1")
sample_source=$(realpath "$2")
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
umask 022

# An install under a prefix with odd characters; the stand-in program tells where it started and with
# how many arguments.
prefix="$work/pré fix \$HOME 'q' \"dq\" *"
mkdir -p "$prefix/games" "$prefix/share/jactomat"
cp "$launcher_built" "$prefix/games/jactomat-launcher"
cp "$sample_source" "$prefix/share/jactomat/jactomat.ini"
cat >"$prefix/games/jactomat" <<'STUB'
#!/bin/sh
printf '%s\n%s\n' "$PWD" "$#" >"$STUB_REPORT"
STUB
chmod 755 "$prefix/games/jactomat-launcher" "$prefix/games/jactomat"
launcher="$prefix/games/jactomat-launcher"
report="$work/report"
sample="$prefix/share/jactomat/jactomat.ini"

# PATH without xdg-user-dir, and with it.
nox="$work/no-xdg"
mkdir "$nox"
for tool in sh dash readlink find mkdir cat ln mv rm printf; do ln -s "$(command -v "$tool")" "$nox/$tool"; done
with_xdg="$nox:$(dirname "$(command -v xdg-user-dir)")"

# Runs the launcher with HOME and PATH; sets `started` to the folder the program started in.
launch() {
  local home=$1 path=$2
  shift 2
  rm -f "$report"
  env -i HOME="$home" PATH="$path" STUB_REPORT="$report" "$launcher" "$@" 2>"$work/stderr" ||
    fail "the launcher failed: $(cat "$work/stderr")"
  [ -s "$report" ] || fail "the program was not started"
  started=$(sed -n 1p "$report")
  [ "$(sed -n 2p "$report")" = 0 ] || fail "the program was given arguments"
}

# What a folder holds, with each file's bytes, type and time, to compare before and after.
snapshot() { (cd "$1" && find . -exec stat -c '%n %F %s %Y %a' {} + | sort && find . -type f -exec md5sum {} + | sort); }

no_leftovers() { [ -z "$(find "$1" -name '.jactomat.ini.*' -print -quit)" ] || fail "a partial copy was left in $1"; }

new_home() {
  home="$work/home $1 l'été"
  mkdir -p "$home"
}

# 1. A new user without xdg-user-dir: ~/Jactomat, with the sample in it.
new_home 1
launch "$home" "$nox"
[ "$started" = "$home/Jactomat" ] || fail "1: started in '$started'"
cmp -s "$sample" "$home/Jactomat/jactomat.ini" || fail "1: the sample was not copied whole"
[ "$(stat -c %a "$home/Jactomat/jactomat.ini")" = 644 ] || fail "1: the copy's mode is $(stat -c %a "$home/Jactomat/jactomat.ini")"
[ ! -s "$work/stderr" ] || fail "1: the launcher complained: $(cat "$work/stderr")"
no_leftovers "$home"

# 2. ~/Documents exists: ~/Documents/Jactomat, whether xdg-user-dir is there (and has no setting) or not.
for path in "$nox" "$with_xdg"; do
  new_home "2 $path"
  mkdir "$home/Documents"
  launch "$home" "$path"
  [ "$started" = "$home/Documents/Jactomat" ] || fail "2: started in '$started'"
  cmp -s "$sample" "$home/Documents/Jactomat/jactomat.ini" || fail "2: no sample"
  [ ! -e "$home/Jactomat" ] || fail "2: made a folder in the home folder too"
done

# 3. The documents folder set for xdg-user-dir, with odd characters; it need not exist yet. (The home
#    folder's name is a plain one here: xdg-user-dir itself does not cope with every name.)
home="$work/home3"
mkdir -p "$home/.config" "$home/Documents"
documents="$home/Mes documents \"à moi\" l'an \$(pas une commande) #1"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$(printf '%s' "$documents" | sed 's/[\\"$`]/\\&/g')" >"$home/.config/user-dirs.dirs"
launch "$home" "$with_xdg"
[ "$started" = "$documents/Jactomat" ] || fail "3: started in '$started', not in '$documents/Jactomat'"
cmp -s "$sample" "$documents/Jactomat/jactomat.ini" || fail "3: no sample"
[ -z "$(ls -A "$home/Documents")" ] && [ ! -e "$work/pas une commande" ] || fail "3: something else was made"

# 4. What is already in the folder is never replaced, removed nor touched, and no sample is added
#    when a phrase file of any letter case, or anything by that name, is there.
situations=(
  "edited:printf '[Section 1]\r\np1=Mon texte\r\n' >jactomat.ini; printf 'sauv\r\n' >jact.txt"
  "upper case:printf '[Section 1]\r\np1=A\r\n' >JACTOMAT.INI"
  "mixed case:printf '[Section 1]\r\np1=A\r\n' >Jactomat.Ini"
  "dangling link:ln -s nulle-part jactomat.ini"
  "folder:mkdir jactomat.ini"
  "unreadable:printf x >jactomat.ini; chmod 000 jactomat.ini"
)
for situation in "${situations[@]}"; do
  name=${situation%%:*}
  new_home "4 $name"
  mkdir "$home/Jactomat"
  (cd "$home/Jactomat" && eval "${situation#*:}")
  before=$(snapshot "$home")
  sleep 0.01
  launch "$home" "$nox"
  [ "$started" = "$home/Jactomat" ] || fail "4 $name: started in '$started'"
  [ "$(snapshot "$home")" = "$before" ] || fail "4 $name: the folder changed"
  [ ! -e "$home/Jactomat/nulle-part" ] || fail "4 $name: wrote through the link"
done

# 5. The folder cannot be made (a file has its name): the program starts in the home folder, which
#    gets nothing, and the launcher says why.
new_home 5
printf 'pas un dossier' >"$home/Jactomat"
before=$(snapshot "$home")
launch "$home" "$nox"
[ "$started" = "$home" ] || fail "5: started in '$started'"
[ "$(snapshot "$home")" = "$before" ] || fail "5: the home folder changed"
grep -q "impossible de créer le dossier" "$work/stderr" || fail "5: no word of it: $(cat "$work/stderr")"

# 6. Started through a link from elsewhere, with arguments: the sample is still found, the arguments
#    are not handed on.
new_home 6
mkdir "$work/elsewhere"
ln -s "$launcher" "$work/elsewhere/jactomat-launcher"
rm -f "$report"
env -i HOME="$home" PATH="$nox" STUB_REPORT="$report" "$work/elsewhere/jactomat-launcher" --aide "deux mots" 2>"$work/stderr"
[ "$(sed -n 1p "$report")" = "$home/Jactomat" ] && [ "$(sed -n 2p "$report")" = 0 ] || fail "6: $(cat "$report")"
cmp -s "$sample" "$home/Jactomat/jactomat.ini" || fail "6: no sample"

# 7. The sample is missing: the program starts all the same, and the launcher says so.
new_home 7
mv "$sample" "$sample.away"
launch "$home" "$nox"
mv "$sample.away" "$sample"
[ "$started" = "$home/Jactomat" ] && [ -z "$(ls -A "$home/Jactomat")" ] || fail "7: '$started', $(ls -A "$home/Jactomat")"
grep -q "manque" "$work/stderr" || fail "7: no word of the missing sample"

# 8. Launches at the same time: one whole copy, no leftovers.
for round in $(seq 15); do
  new_home "8 $round"
  for n in 1 2 3; do
    env -i HOME="$home" PATH="$nox" STUB_REPORT="$work/report$n" "$launcher" 2>>"$work/stderr8" &
  done
  wait
  [ "$(find "$home/Jactomat" -mindepth 1 | wc -l)" = 1 ] || fail "8: $(ls -A "$home/Jactomat")"
  cmp -s "$sample" "$home/Jactomat/jactomat.ini" || fail "8: the copy is not whole"
done

# 9. Launches killed at random moments: the phrase file is whole or absent, and the next launch
#    gives a whole one.
for round in $(seq 30); do
  new_home "9 $round"
  env -i HOME="$home" PATH="$nox" STUB_REPORT="$work/report9" "$launcher" 2>/dev/null &
  pid=$!
  sleep "0.00$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -e "$home/Jactomat/jactomat.ini" ]; then
    cmp -s "$sample" "$home/Jactomat/jactomat.ini" || fail "9: a killed launch left a torn phrase file"
  fi
  launch "$home" "$nox"
  cmp -s "$sample" "$home/Jactomat/jactomat.ini" || fail "9: the next launch did not give a whole copy"
done

echo "PASS: the launcher starts the program in the Jactomat folder, copies the sample only where no phrase file is, never changes what is there"
