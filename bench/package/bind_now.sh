#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What BIND_NOW costs at start-up. The Debian package links both programs with full RELRO and
# BIND_NOW (every symbol bound before main, so the binding table can be made read-only); this links
# them again from the build's objects, once with `-z now` and once with `-z lazy`, and times them side
# by side: jactomat from launch to its window mapped under Xvfb, jactomat-check from launch to exit
# (--version), and for both the dynamic loader's own work before main as glibc counts it
# (LD_DEBUG=statistics: processor cycles, and the symbols bound then). Prints the medians; the
# machine's load shows in the times, the ratios and the loader's counts hold better.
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

# The loader's cycles before main, and the symbol bindings it made then.
loader() {  # loader PROGRAM: prints "cycles relocations"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=statistics "$1" --version 2>&1 >/dev/null || true) |
    awk '/total startup time in dynamic loader/ { c = $(NF - 1) } / number of relocations:/ && !r { r = $NF } END { print c, r }'
}

# One run of each first, so that all find the caches warm; then turns taken in alternation.
for binding in now lazy; do window_us "$work/jactomat-$binding" >/dev/null; process_us "$work/jactomat-check-$binding" >/dev/null; done
for _ in $(seq "$runs"); do
  for binding in now lazy; do
    window_us "$work/jactomat-$binding" >>"$work/window-$binding.us"
    process_us "$work/jactomat-check-$binding" >>"$work/check-$binding.us"
    for program in jactomat jactomat-check; do loader "$work/$program-$binding" >>"$work/loader-$program-$binding"; done
  done
done
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
LC_ALL=C awk -v n="$runs" -v wn="$(median <"$work/window-now.us")" -v wl="$(median <"$work/window-lazy.us")" \
  -v cn="$(median <"$work/check-now.us")" -v cl="$(median <"$work/check-lazy.us")" 'BEGIN {
  printf "start-up with and without BIND_NOW, median of %d runs each, taken in turn\n", n
  printf "                                   -z now     -z lazy    now/lazy\n"
  printf "  jactomat, launch to window      %7.1f ms %7.1f ms   %6.3fx\n", wn / 1000, wl / 1000, wn / wl
  printf "  jactomat-check --version        %7.2f ms %7.2f ms   %6.3fx\n", cn / 1000, cl / 1000, cn / cl
}'
for program in jactomat jactomat-check; do
  LC_ALL=C awk -v p="$program" -v cn="$(column_median "$work/loader-$program-now" 1)" \
    -v cl="$(column_median "$work/loader-$program-lazy" 1)" -v rn="$(column_median "$work/loader-$program-now" 2)" \
    -v rl="$(column_median "$work/loader-$program-lazy" 2)" 'BEGIN {
    printf "  %-14s loader before main %6.2f Mcycles %6.2f Mcycles %6.3fx  (symbols bound: %d and %d)\n",
      p, cn / 1e6, cl / 1e6, cn / cl, rn, rl
  }'
done
