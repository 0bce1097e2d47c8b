#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make deb`'s packages, built by dpkg-buildpackage from a clean copy of the tree: the source package
# (its Build-Depends all in the install script), the binary one's metadata and file list, lintian
# --pedantic on the .deb, the .dsc and the .changes (no error, no warning), both programs hardened;
# apt's dependency resolution; then installed with dpkg into a throw-away root as a user would: the
# installed menu entry's command opens the window, the checker runs, the manual pages show; removing
# the package leaves the user's Jactomat folder and jact.txt alone.
set -euo pipefail
build=$(realpath "$1")
version=$2
host=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
program=unused
source "$here/../e2e/x_session.sh"

# The unit tests that the package's build would run are make test's own: not run twice.
DEB_BUILD_OPTIONS=nocheck JOBS=${JOBS:-2} bash "$top/packaging/build-deb" "$work/packages" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "make deb failed"; }
architecture=$(dpkg --print-architecture)
deb="$work/packages/jactomat_${version}_${architecture}.deb"
dsc="$work/packages/jactomat_${version}.dsc"
changes="$work/packages/jactomat_${version}_${architecture}.changes"
for made in "$deb" "$dsc" "$changes" "$work/packages/jactomat_${version}.tar.xz"; do
  [ -f "$made" ] || fail "no $(basename "$made") among $(ls "$work/packages")"
done

# The source package: native, unpacks, and needs only what the install script installs.
grep -qx 'Format: 3.0 (native)' "$dsc" || fail "the source package's format: $(grep '^Format' "$dsc")"
dpkg-source -x "$dsc" "$work/unpacked-source" >"$work/source.log" 2>&1 ||
  { cat "$work/source.log" >&2; fail "the source package does not unpack"; }
cmp -s "$top/debian/control" "$work/unpacked-source/debian/control" || fail "the source package's debian/control differs"
installed=$(sed -n '/^packages=(/,/^)/p' "$top/scripts/install-deps" | grep -v '^ *#' | tr ' ' '\n' | grep -E '^[a-z0-9]')
build_depends=$(sed -n 's/^Build-Depends: //p' "$dsc" | tr ',' '\n' | sed 's/[(<\[].*//; s/ //g' | grep .)
[ -n "$build_depends" ] || fail "the source package has no Build-Depends"
# Each dependency, or one of its alternatives (a|b), is one that the install script installs.
for needed in $build_depends; do
  found=
  for alternative in ${needed//|/ }; do
    [ "$alternative" = debhelper-compat ] && alternative=debhelper
    if grep -qx -- "$alternative" <<<"$installed"; then found=yes; fi
  done
  [ -n "$found" ] || fail "Build-Depends names $needed, which scripts/install-deps does not install"
done

# Metadata.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', expected '$2'"; }
expect_field Package jactomat
expect_field Version "$version"
expect_field Architecture "$architecture"
expect_field Section games
expect_field Priority optional
expect_field Homepage "http://$host/"
expect_field Recommends "python3-grammalecte, xdg-user-dirs, xdg-utils"
[ -n "$(field Maintainer)" ] && [ "$(field Installed-Size)" -gt 0 ] || fail "no maintainer or installed size"
depends=$(field Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
# Debian 13 names the libraries built for 64-bit time with a t64 suffix.
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libfontconfig1 \
  qt6-qpa-plugins qt6-wayland qt6-translations-l10n fonts-comic-neue fonts-liberation; do
  grep -Eqx "$(sed 's/[+.]/\\&/g' <<<"$needed")(t64)?" <<<"$depends" || fail "Depends lacks $needed: $(field Depends)"
done
description=$(field Description)
[ "$(head -n 1 <<<"$description")" = "random text generator fed by your own phrase file, in French" ] ||
  fail "short description: $(head -n 1 <<<"$description")"
if LC_ALL=C grep -n '[^ -~]' <<<"$description"; then fail "the description is not plain English"; fi
grep -q '~/Documents/Jactomat; ~/Jactomat' <<<"$description" || fail "the long description does not tell where the files go"

# Files: the exact list, all root's, modes as Debian expects, binaries stripped.
app=org.example.jactomat
expected=(
  "-rwxr-xr-x ./usr/games/jactomat" "-rwxr-xr-x ./usr/games/jactomat-launcher" "-rwxr-xr-x ./usr/games/jactomat-check"
  "-rw-r--r-- ./usr/share/applications/$app.desktop" "-rw-r--r-- ./usr/share/metainfo/$app.metainfo.xml"
  "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$app.svg"
  "-rw-r--r-- ./usr/share/jactomat/jactomat.ini" "-rw-r--r-- ./usr/share/jactomat/grammar_server.py"
  "-rw-r--r-- ./usr/share/man/man6/jactomat.6.gz" "-rw-r--r-- ./usr/share/man/man6/jactomat-launcher.6.gz"
  "-rw-r--r-- ./usr/share/man/man6/jactomat-check.6.gz"
  "-rw-r--r-- ./usr/share/man/fr/man6/jactomat.6.gz" "-rw-r--r-- ./usr/share/man/fr/man6/jactomat-launcher.6.gz"
  "-rw-r--r-- ./usr/share/man/fr/man6/jactomat-check.6.gz"
  "-rw-r--r-- ./usr/share/doc/jactomat/README.md" "-rw-r--r-- ./usr/share/doc/jactomat/README.fr.md.gz"
  "-rw-r--r-- ./usr/share/doc/jactomat/changelog.gz"
  "-rw-r--r-- ./usr/share/doc/jactomat/copyright"
)
for size in 16 32 48 64 128 256; do expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/$app.png"); done
dpkg-deb -c "$deb" >"$work/contents"
diff <(printf '%s\n' "${expected[@]}" | sort) <(awk '$1 !~ /^d/ { print $1, $6 }' "$work/contents" | sort) ||
  fail "the package's files differ from the expected list (< expected, > packaged)"
if awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' "$work/contents" | grep .; then fail "a folder is not drwxr-xr-x"; fi
if awk '$2 != "root/root"' "$work/contents" | grep .; then fail "a file is not owned by root"; fi
dpkg-deb -x "$deb" "$work/unpacked"
gzip -t "$work/unpacked/usr/share/doc/jactomat/changelog.gz" || fail "the changelog is not compressed"
# The French README, over 4 KiB, is compressed as Debian's policy asks.
cmp -s "$top/resources/README.users.fr.md" <(gzip -dc "$work/unpacked/usr/share/doc/jactomat/README.fr.md.gz") ||
  fail "README.fr.md.gz is not the users' French README"
cmp -s "$top/debian/copyright" "$work/unpacked/usr/share/doc/jactomat/copyright" || fail "the copyright file is not debian/copyright"

# Both programs: stripped, no library search path, and hardened: position-independent, full RELRO
# (read-only relocations, bound at start), the stack protector, fortified string functions.
for binary in usr/games/jactomat usr/games/jactomat-check; do
  elf="$work/unpacked/$binary"
  if readelf -S "$elf" | grep -E '\.(symtab|debug_)'; then fail "$binary is not stripped"; fi
  readelf -h "$elf" >"$work/header"
  readelf -d "$elf" >"$work/dynamic"
  readelf -lW "$elf" >"$work/segments"
  readelf --dyn-syms -W "$elf" >"$work/symbols"
  if grep -E 'RPATH|RUNPATH' "$work/dynamic"; then fail "$binary has a library search path"; fi
  grep -q 'Type: *DYN' "$work/header" && grep -q 'FLAGS_1.*PIE' "$work/dynamic" || fail "$binary is not PIE"
  grep -q GNU_RELRO "$work/segments" || fail "$binary has no RELRO"
  grep -Eq 'BIND_NOW|FLAGS_1.* NOW' "$work/dynamic" || fail "$binary is not bound at start (BIND_NOW)"
  grep -q '__stack_chk_fail' "$work/symbols" || fail "$binary has no stack protector"
  grep -q '__[a-z]*_chk@' "$work/symbols" || fail "$binary uses no fortified function"
done

# Lintian, pedantic, on the binary package, the source package and the upload: no error, no warning.
lintian --pedantic --display-info --tag-display-limit 0 "$changes" >"$work/lintian.txt" 2>"$work/lintian.err" || true
cat "$work/lintian.txt"
if grep -E '^(E|W):' "$work/lintian.txt" >&2; then fail "lintian reports errors or warnings"; fi
if [ -s "$work/lintian.err" ] && grep -v 'root privileges' "$work/lintian.err" >&2; then fail "lintian failed"; fi
for checked in "jactomat_${version}_${architecture}.deb" "jactomat_${version}.dsc"; do
  grep -q "$checked" "$work/lintian.err" "$work/lintian.txt" || lintian --pedantic "$work/packages/$checked" >/dev/null 2>&1 ||
    fail "lintian cannot read $checked"
done

# apt finds every dependency (a simulation: nothing is installed on this machine).
apt-get install -s -q "$deb" >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt" >&2; fail "apt cannot install the package"; }

# Installed by dpkg into a throw-away root that knows this machine's packages, so that dpkg checks
# the dependencies against them (the programs then run on this machine's libraries).
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
touch "$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null -i "$deb" >"$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt" >&2; fail "dpkg could not install the package"; }

"$root/usr/games/jactomat-check" --version | grep -qx "jactomat-check (Jactomat Universel) $version" || fail "the checker does not start"
"$root/usr/games/jactomat-check" "$root/usr/share/jactomat/jactomat.ini" >/dev/null || fail "the checker finds fault with the sample"
for language in en fr; do
  for page in jactomat jactomat-check; do
    MANPATH="$root/usr/share/man" man -L "$language" "$page" 2>/dev/null | grep -q "^$([ "$language" = fr ] && echo NOM || echo NAME)" ||
      fail "man -L $language $page does not show the installed page"
  done
done
"$root/usr/games/jactomat" --version | grep -qx "jactomat (Jactomat Universel) $version" || fail "jactomat --version"

# The installed menu entry's command, taken into the throw-away root, opens the window.
/usr/bin/python3 "$here/desktop_command.py" "$root/usr/share/applications/$app.desktop" >"$work/command"
[ "$(cat "$work/command")" = /usr/games/jactomat-launcher ] || fail "the menu entry runs '$(cat "$work/command")'"
start_x_server
home="$root/home/alice"
mkdir -p "$home"
(cd / && HOME="$home" exec "$root$(cat "$work/command")") >"$work/program.log" 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Le Jactomat Universel v1\.0$' | head -n 1) ||
  fail "the installed menu entry's command did not open the window"
[ "$(readlink "/proc/$program_pid/cwd")" = "$home/Jactomat" ] || fail "the program works in $(readlink "/proc/$program_pid/cwd")"
cmp -s "$root/usr/share/jactomat/jactomat.ini" "$home/Jactomat/jactomat.ini" || fail "the sample was not copied"
click_quit
wait_for_program_end "quit did not end the program"
program_pid=

# Removing the package leaves the user's files.
printf 'mes textes\r\n' >"$home/Jactomat/jact.txt"
dpkg --root="$root" --log=/dev/null --purge jactomat >"$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt" >&2; fail "dpkg could not remove the package"; }
[ ! -e "$root/usr/games/jactomat" ] && [ ! -e "$root/usr/share/jactomat" ] || fail "the package's files are still there"
[ -f "$home/Jactomat/jactomat.ini" ] && [ "$(cat "$home/Jactomat/jact.txt")" = $'mes textes\r' ] ||
  fail "removing the package touched the user's Jactomat folder"
echo "PASS: source and binary packages built; metadata, files and hardening right; lintian --pedantic finds no error nor warning; it installs, runs and removes cleanly"
