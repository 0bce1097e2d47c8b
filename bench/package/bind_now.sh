#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What BIND_NOW costs at start-up. The Debian package links both programs with full RELRO and
# BIND_NOW (every symbol bound before main, so the binding table can be made read-only); this links
# them again from the build's objects, once with `-z now` and once with `-z lazy`, and times them side
# by side: jactomat from launch to its window mapped under Xvfb, jactomat-check from launch to exit
# (--version). Prints the medians; the machine's load shows in them, the ratios hold better.
set -euo pipefail
if [ -z "${JACTOMAT_BENCH_SESSION:-}" ]; then
  JACTOMAT_BENCH_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
build=$(realpath "${1:-build}")
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-21}
timer="$build/bench/startup/window_map_timer"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The link command that the build used, run again with the binding asked for.
relink() {  # relink TARGET_FOLDER TARGET BINDING
  local folder="$build/$1" target=$2 binding=$3
  local command
  command=$(cat "$folder/CMakeFiles/$target.dir/link.txt")
  (cd "$folder" && eval "$command -Wl,-z,relro,-z,$binding -o '$work/$target-$binding'") ||
    { echo "bind_now.sh: could not link $target with -z $binding" >&2; exit 1; }
}
for binding in now lazy; do
  relink app jactomat "$binding"
  relink checker jactomat-check "$binding"
done
readelf -d "$work/jactomat-now" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || { echo "bind_now.sh: -z now gave no BIND_NOW" >&2; exit 1; }
if readelf -d "$work/jactomat-lazy" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW'; then echo "bind_now.sh: -z lazy kept BIND_NOW" >&2; exit 1; fi

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
cp "$root/sample/jactomat.ini" "$work/"
cd "$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
window_us() { "$timer" "Le Jactomat Universel v1.0" "$1" 2>/dev/null; }
process_us() {
  local began ended
  began=$(date +%s%N)
  "$1" --version >/dev/null
  ended=$(date +%s%N)
  echo $(((ended - began) / 1000))
}

# One run of each first, so that all find the caches warm; then turns taken in alternation.
for binding in now lazy; do window_us "$work/jactomat-$binding" >/dev/null; process_us "$work/jactomat-check-$binding" >/dev/null; done
for _ in $(seq "$runs"); do
  for binding in now lazy; do
    window_us "$work/jactomat-$binding" >>"$work/window-$binding.us"
    process_us "$work/jactomat-check-$binding" >>"$work/check-$binding.us"
  done
done
LC_ALL=C awk -v n="$runs" -v wn="$(median <"$work/window-now.us")" -v wl="$(median <"$work/window-lazy.us")" \
  -v cn="$(median <"$work/check-now.us")" -v cl="$(median <"$work/check-lazy.us")" 'BEGIN {
  printf "start-up with and without BIND_NOW, median of %d runs each, taken in turn\n", n
  printf "                                   -z now     -z lazy    now/lazy\n"
  printf "  jactomat, launch to window      %7.1f ms %7.1f ms   %6.3fx\n", wn / 1000, wl / 1000, wn / wl
  printf "  jactomat-check --version        %7.2f ms %7.2f ms   %6.3fx\n", cn / 1000, cl / 1000, cn / cl
}'
