#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long jactomat-check takes on the sample phrase file, start to end, with the advice on joints (its
# French lexicon built into the program) and without it, against the same program printing its version:
# medians of several runs, in milliseconds.
set -euo pipefail
build=$(realpath "${1:-build}")
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${RUNS:-41}
checker="$build/checker/jactomat-check"
sample="$root/sample/jactomat.ini"

# The median wall time of `runs` runs of the command, in milliseconds with two decimals.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p" | awk '{ printf "%.2f", $1 / 1e6 }'
}

"$checker" "$sample" >/dev/null  # once, so that every measured run finds the program in the page cache
version=$(median_ms "$checker" --version)
advice=$(median_ms "$checker" "$sample")
plain=$(median_ms "$checker" --no-advice "$sample")
echo "jactomat-check on the sample file: ${advice} ms with the advice, ${plain} ms without," \
  "${version} ms for --version (medians of $runs runs)"
