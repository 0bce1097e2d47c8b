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

# The tools the launcher may use, and an xdg-user-dir that must never be run (it runs what
# user-dirs.dirs holds).
nox="$work/tools"
mkdir "$nox"
for tool in sh dash readlink mkdir cat ln mv rm printf; do ln -s "$(command -v "$tool")" "$nox/$tool"; done
marker="$work/MARKER"
printf '#!/bin/sh\ntouch %s\n' "'$marker'" >"$nox/xdg-user-dir"
chmod 755 "$nox/xdg-user-dir"

# Runs the launcher with HOME and PATH, and any further NAME=VALUE; sets `started` to the folder the
# program started in.
launch() {
  local home=$1 path=$2
  shift 2
  rm -f "$report"
  env -i HOME="$home" PATH="$path" STUB_REPORT="$report" "$@" "$launcher" 2>"$work/stderr" ||
    fail "the launcher failed: $(cat "$work/stderr")"
  [ -s "$report" ] || fail "the program was not started"
  # The report is the folder, which may hold line breaks, then a line with the argument count.
  started=$(cat "$report"; echo x)
  started=${started%$'\n'x}
  [ "${started##*$'\n'}" = 0 ] || fail "the program was given arguments"
  started=${started%$'\n'*}
}

# What a folder holds, with each file's bytes, type and time, to compare before and after.
snapshot() { (cd "$1" && find . -exec stat -c '%n %F %s %Y %a' {} + | sort && find . -type f -exec md5sum {} + | sort); }

no_leftovers() { [ -z "$(find "$1" -name '.jactomat.ini.*' -print -quit)" ] || fail "a partial copy was left in $1"; }

new_home() {
  home="$work/home $1 l'été"
  mkdir -p "$home"
}

# The user-dirs.dirs of the home folder, line by line as given.
user_dirs() { mkdir -p "$home/.config"; printf '%s\n' "$@" >"$home/.config/user-dirs.dirs"; }

# The launch started the program in FOLDER, with the sample in it, said nothing and left nothing.
expect_folder() {
  local name=$1 folder=$2
  [ "$started" = "$folder" ] || fail "$name: started in '$started', expected '$folder'"
  cmp -s "$sample" "$folder/jactomat.ini" || fail "$name: the sample was not copied whole into '$folder'"
  [ "$(stat -c %a "$folder/jactomat.ini")" = 644 ] || fail "$name: the copy's mode is $(stat -c %a "$folder/jactomat.ini")"
  [ ! -s "$work/stderr" ] || fail "$name: the launcher complained: $(cat "$work/stderr")"
  [ ! -e "$marker" ] || fail "$name: xdg-user-dir was run"
  no_leftovers "$home"
}

# 1. Which folder: Jactomat in the documents folder that user-dirs.dirs names, when it is a folder
#    other than the home folder itself; else in ~/Documents when it exists; else in the home folder.
new_home "1 nothing"
launch "$home" "$nox"
expect_folder "no documents folder" "$home/Jactomat"

new_home "1 Documents"
mkdir "$home/Documents"
launch "$home" "$nox"
expect_folder "~/Documents" "$home/Documents/Jactomat"
[ ! -e "$home/Jactomat" ] || fail "~/Documents: made a folder in the home folder too"

new_home "1 named"
mkdir "$home/Documents" "$home/Mes docs" "$home/Bureau"
user_dirs '# written by xdg-user-dirs-update' 'XDG_DESKTOP_DIR="$HOME/Bureau"' 'XDG_DOCUMENTS_DIR="$HOME/Mes docs/"'
launch "$home" "$nox"
expect_folder "a named folder" "$home/Mes docs/Jactomat"
[ -z "$(ls -A "$home/Documents")" ] || fail "a named folder: something was made in ~/Documents"

new_home "1 escapes"
odd='Mes documents "à moi" l'\''an $(pas une commande) `ni ça` \ #1'
mkdir "$home/$odd"
user_dirs "XDG_DOCUMENTS_DIR=\"\$HOME/$(printf '%s' "$odd" | sed 's/[\\"$`]/\\&/g')\""
launch "$home" "$nox"
expect_folder "odd characters escaped as in double quotes" "$home/$odd/Jactomat"

new_home "1 absolute"
elsewhere="$work/ailleurs  deux blancs"
mkdir "$elsewhere"
user_dirs 'XDG_DOCUMENTS_DIR="$HOME/Premier"' "XDG_DOCUMENTS_DIR=\"$elsewhere\""
launch "$home" "$nox"
expect_folder "an absolute path, the last line counting" "$elsewhere/Jactomat"

new_home "1 config home"
mkdir "$home/Documents" "$home/Ailleurs" "$work/config 1"
user_dirs 'XDG_DOCUMENTS_DIR="$HOME/Documents"'
printf '%s\n' 'XDG_DOCUMENTS_DIR="$HOME/Ailleurs"' >"$work/config 1/user-dirs.dirs"
launch "$home" "$nox" XDG_CONFIG_HOME="$work/config 1"
expect_folder "XDG_CONFIG_HOME" "$home/Ailleurs/Jactomat"

# A documents folder whose path is 4,000 characters long, of every kind that user-dirs.dirs escapes and
# of plain ones: read whole.
new_home "1 long"
long=$home
piece='un \\ "deux" $trois `quatre` cinq'
part=$piece
while [ ${#part} -lt 200 ]; do part=$part$piece; done
while [ ${#long} -lt 4000 ]; do
  room=$((4000 - ${#long} - 1))
  if [ "$room" -le 200 ]; then size=$room; elif [ "$room" -le 202 ]; then size=100; else size=200; fi
  long="$long/${part:0:$size}"
done
[ ${#long} = 4000 ] || fail "the long path is ${#long} characters"
mkdir -p "$long"
user_dirs "XDG_DOCUMENTS_DIR=\"$(printf '%s' "$long" | sed 's/[\\"$`]/\\&/g')\""
launch "$home" "$nox"
expect_folder "a path of 4,000 characters" "$long/Jactomat"

# The named folder is not there, is a file, or is the home folder itself: the next rule holds.
# name | what the home folder holds | the user-dirs.dirs line | where the program starts
fallbacks=(
  "missing, ~/Documents there|Documents|XDG_DOCUMENTS_DIR=\"\$HOME/Absent\"|Documents/Jactomat"
  "missing, no ~/Documents||XDG_DOCUMENTS_DIR=\"\$HOME/Absent\"|Jactomat"
  "a file||XDG_DOCUMENTS_DIR=\"\$HOME/.config/user-dirs.dirs\"|Jactomat"
  "the home folder itself|Documents|XDG_DOCUMENTS_DIR=\"\$HOME/\"|Documents/Jactomat"
  "a relative path|Documents Relatif|XDG_DOCUMENTS_DIR=\"Relatif\"|Documents/Jactomat"
  "no closing quote|Documents Ouvert|XDG_DOCUMENTS_DIR=\"\$HOME/Ouvert|Documents/Jactomat"
  "another variable|Documents|XDG_DOCUMENTS_DIR=\"\$XDG_CONFIG_HOME\"|Documents/Jactomat"
)
for row in "${fallbacks[@]}"; do
  IFS='|' read -r name folders line expected <<<"$row"
  new_home "1 $name"
  for folder in $folders; do mkdir "$home/$folder"; done
  user_dirs "$line"
  launch "$home" "$nox"
  expect_folder "$name" "$home/$expected"
  [ ! -e "$home/Absent" ] || fail "$name: the missing folder was made"
done

# 2. user-dirs.dirs is read, never run: commands in it never run, wherever they stand.
for line in 'XDG_DOCUMENTS_DIR="$HOME/$(touch '"'$marker'"')"' 'XDG_DOCUMENTS_DIR="`touch '"'$marker'"'`"' \
  'XDG_DOCUMENTS_DIR=$(touch '"'$marker'"')' '$(touch '"'$marker'"')' 'touch '"'$marker'"'' \
  'XDG_DOCUMENTS_DIR="$HOME/Documents"; touch '"'$marker'"'' 'XDG_DOCUMENTS_DIR="${HOME:+$(touch '"'$marker'"')}"'; do
  new_home "2 $RANDOM"
  user_dirs "$line"
  launch "$home" "$nox"
  [ ! -e "$marker" ] || fail "running: the line '$line' was run"
  expect_folder "the line '$line'" "$home/Jactomat"
done

# 3. Any home folder's name: spaces, two in a row, line breaks, leading dashes, quotes, wildcards,
#    backslashes; with ~/Documents and with a named documents folder. Nothing is made outside it.
homes=("two  spaces" "ends with a line break"$'\n' $'line\nbreak' "-dash" "--" "-n -e" "'single' \"double\"" "*" "[a]?"
  'back\slash' '$(touch MARKER)' ' leading blank' "trailing blank ")
mkdir "$work/homes"
for name in "${homes[@]}"; do
  home="$work/homes/$name"
  mkdir "$home"
  launch "$home" "$nox"
  expect_folder "HOME '$home'" "$home/Jactomat"
  rm -r "$home/Jactomat"
  mkdir "$home/Documents"
  launch "$home" "$nox"
  expect_folder "HOME '$home' with ~/Documents" "$home/Documents/Jactomat"
  mkdir "$home/Mes docs"
  user_dirs 'XDG_DOCUMENTS_DIR="$HOME/Mes docs"'
  launch "$home" "$nox"
  expect_folder "HOME '$home' with a named folder" "$home/Mes docs/Jactomat"
done
[ "$(find "$work/homes" -mindepth 1 -maxdepth 1 -print0 | tr -cd '\0' | wc -c)" = "${#homes[@]}" ] ||
  fail "odd homes: something was made beside them"
[ ! -e "$work/homes/MARKER" ] && [ ! -e MARKER ] || fail "odd homes: a command in the home folder's name ran"

# A home folder named relative to where the launcher starts, with a leading dash.
mkdir "$work/here"
(cd "$work/here" && mkdir -- -maison && launch -maison "$nox") || exit 1
[ -f "$work/here/-maison/Jactomat/jactomat.ini" ] || fail "a relative HOME with a leading dash: no Jactomat folder in it"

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
