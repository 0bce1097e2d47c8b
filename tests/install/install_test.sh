#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` under a prefix with spaces and odd characters: every file where it belongs, a
# valid desktop entry whose command, read as a desktop reads it, is the installed launcher, the manual
# pages found by man, in English and in French, naming the sample where this prefix puts it, the
# users' README in both languages, and an SVG icon that shows the same picture as the PNG ones.
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/pré fix \$HOME 'q' (1)"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install failed"; }

app=org.example.jactomat
expected=(
  "games/jactomat" "games/jactomat-launcher" "games/jactomat-check"
  "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app.svg"
  "share/jactomat/jactomat.ini" "share/jactomat/grammar_server.py"
  "share/man/man6/jactomat.6.gz" "share/man/man6/jactomat-launcher.6.gz" "share/man/man6/jactomat-check.6.gz"
  "share/man/fr/man6/jactomat.6.gz" "share/man/fr/man6/jactomat-launcher.6.gz" "share/man/fr/man6/jactomat-check.6.gz"
  "share/doc/jactomat/README.md" "share/doc/jactomat/README.fr.md"
)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$app.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
  fail "the installed files differ from the expected list (< expected, > installed)"
for program in games/jactomat games/jactomat-launcher games/jactomat-check; do
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done
# The installed checker finds its Grammalecte module under the prefix, whatever its name holds.
printf '[Section 1]\np1=Les experts\n[Section 2]\np1=affirme que tout va bien.\n' >"$work/grammar.ini"
"$prefix/games/jactomat-check" --grammar "$work/grammar.ini" >"$work/grammar.txt" 2>&1 ||
  fail "the installed checker's --grammar failed: $(cat "$work/grammar.txt")"
grep -q 'conseil : grammaire : .*(lignes 2 et 4)' "$work/grammar.txt" || fail "no grammar advice: $(cat "$work/grammar.txt")"
grep -qF "$prefix/share/applications/$app.desktop" "$build/install_manifest.txt" ||
  fail "the desktop entry is missing from the install manifest"

# The desktop entry, as desktops read it.
entry="$prefix/share/applications/$app.desktop"
desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
/usr/bin/python3 "$here/desktop_command.py" "$entry" >"$work/command" || fail "no command in the desktop entry"
[ "$(cat "$work/command")" = "$prefix/games/jactomat-launcher" ] ||
  fail "the desktop entry runs '$(cat "$work/command")'"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "the installed AppStream metadata is not valid"

# The manual pages, as man finds them in a manual path (the launcher's page is the program's):
# English by default, French for a French user (man -L fr, as the locale fr_FR would).
for language in en fr; do
  for page in jactomat jactomat-check jactomat-launcher; do
    if [ "$language" = en ]; then
      env -u LANGUAGE -u LC_MESSAGES -u LANG LC_ALL=C.UTF-8 MANPATH="$prefix/share/man" MANWIDTH=100 man "$page"
    else
      MANPATH="$prefix/share/man" MANWIDTH=100 man -L fr "$page"
    fi >"$work/$language-$page.txt" 2>"$work/man.err" || fail "man ($language) $page: $(cat "$work/man.err")"
  done
  grep -q '^JACTOMAT(6)' "$work/$language-jactomat.txt" || fail "man ($language) jactomat does not show jactomat(6)"
  grep -q '^JACTOMAT-CHECK(6)' "$work/$language-jactomat-check.txt" ||
    fail "man ($language) jactomat-check does not show jactomat-check(6)"
  cmp -s "$work/$language-jactomat.txt" "$work/$language-jactomat-launcher.txt" ||
    fail "man ($language) jactomat-launcher does not show jactomat(6)"
  grep -q 'Documents/Jactomat' "$work/$language-jactomat.txt" || fail "jactomat(6) ($language) does not say where the Jactomat folder is"
  # The sample's path, as the page names it (man may break it across lines), under this install's prefix.
  tr -s ' \n' '  ' <"$work/$language-jactomat.txt" | grep -qF "$(printf '%s' "$prefix/share/jactomat/jactomat.ini" | tr -s ' ' ' ')" ||
    fail "jactomat(6) ($language) does not name the sample under the install's prefix"
done
grep -q '^NAME' "$work/en-jactomat.txt" && grep -q '^NAME' "$work/en-jactomat-check.txt" || fail "man does not show the English pages by default"
grep -q '^NOM' "$work/fr-jactomat.txt" && grep -q '^NOM' "$work/fr-jactomat-check.txt" || fail "man -L fr does not show the French pages"
# The users' README, in English and in French, both telling the checker and its grammar check.
for readme in README.md README.fr.md; do
  grep -q 'jactomat-check --grammar' "$prefix/share/doc/jactomat/$readme" && ! grep -q 'ctest\|cmake' "$prefix/share/doc/jactomat/$readme" ||
    fail "the installed $readme is not the users' one"
done
grep -q 'Le Jactomat Universel fabrique' "$prefix/share/doc/jactomat/README.fr.md" || fail "README.fr.md is not in French"

# The scalable icon draws the same picture as the 64-pixel one.
rsvg-convert -w 64 -h 64 "$prefix/share/icons/hicolor/scalable/apps/$app.svg" -o "$work/svg64.png" ||
  fail "the SVG icon does not render"
difference=$(compare -metric RMSE "$work/svg64.png" "$prefix/share/icons/hicolor/64x64/apps/$app.png" null: 2>&1 |
  sed 's/.*(\(.*\))/\1/') || true
awk -v d="$difference" 'BEGIN { exit !(d < 0.03) }' || fail "the SVG icon differs from the PNG one (RMSE $difference)"
for size in 16 32 48 64 128 256; do
  [ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png")" = "${size}x${size}" ] ||
    fail "the ${size}-pixel icon has another size"
done
echo "PASS: cmake --install puts every file in place; the desktop entry runs the installed launcher; man shows both pages"
