#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# jactomat-check --grammar on the sample phrase file, beside grammalecte-cli on the same texts written to a
# file (the texts where every pair of neighbouring fragments stands, and the 200 drawn texts), run in
# turn, five times each. Prints each one's median time, the number of texts and the median of the ratios
# pair by pair; the goal is a ratio of at most 1.3, and the run fails above it.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$build/checker/jactomat-check"
writer="$build/bench/grammar/grammar_texts_writer"
sample="$root/sample/jactomat.ini"
rounds=${GRAMMAR_BENCH_ROUNDS:-5}
for needed in "$check" "$writer" /usr/bin/grammalecte-cli; do
  [ -x "$needed" ] || { echo "no $needed: build the checker and the benchmarks, install grammalecte-cli" >&2; exit 1; }
done
texts=$(mktemp --suffix=.txt)
trap 'rm -f "$texts"' EXIT
"$writer" "$sample" >"$texts"

seconds() {  # the wall-clock seconds a command takes, its output thrown away
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  echo "$start $EPOCHREALTIME" | awk '{ printf "%.3f\n", $2 - $1 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

checker_times=() cli_times=() ratios=()
seconds "$check" --grammar "$sample" >/dev/null  # warm-up: the file cache holds Python and Grammalecte
for ((i = 0; i < rounds; i++)); do
  a=$(seconds "$check" --grammar "$sample")
  b=$(seconds /usr/bin/grammalecte-cli -f "$texts")
  checker_times+=("$a") cli_times+=("$b")
  ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
done
a=$(printf '%s\n' "${checker_times[@]}" | median)
b=$(printf '%s\n' "${cli_times[@]}" | median)
ratio=$(printf '%s\n' "${ratios[@]}" | median)
echo "texts: $(wc -l <"$texts") ($rounds runs each, medians)"
echo "jactomat-check --grammar sample: ${a} s"
echo "grammalecte-cli -f texts:        ${b} s"
echo "ratio (median pair by pair):     ${ratio} (goal: at most 1.3)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }' || { echo "over the goal" >&2; exit 1; }
