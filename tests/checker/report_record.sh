#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# jactomat-check's whole answer (standard output, error output and exit status) on a set of phrase files
# and command lines, held against the record kept in reports/: a change to how the checker is built must
# leave every byte of it as it was. Large reports are kept as their SHA-256 and their number of lines.
# With --update, the record is written anew: for a change meant to alter what the checker says, whose
# diff then shows what changed.
# Usage: report_record.sh CHECKER WRITE_PHRASE_FILE [--update]
set -euo pipefail
checker=$(realpath "$1")
writer=$(realpath "$2")
update=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
record="$here/reports"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The generated files: the benchmarks' 20 x 2,000 files, and many small sections whose faults run all
# along the file.
"$writer" fragments 20 2000 "$work/fragments.ini"
"$writer" joints 20 2000 "$work/joints.ini"
"$writer" french 20 2000 "$work/french.ini"
"$writer" french 300 3 "$work/french_sections.ini"
awk 'BEGIN {
  for (s = 1; s <= 2500; ++s) {
    printf "[Section %d]\n", s
    if (s % 3 == 0) printf "p1=de\np2=le\n"; else if (s % 3 == 1) printf "p1=avoir\np2=ami\n"; else printf "p1=chat ,\n"
    if (s % 7 == 0) printf "p3=%d !\np4=\n", s
  }
}' >"$work/many_sections.ini"
cp "$root/sample/jactomat.ini" "$work/jactomat.ini"
for file in "$root"/fuzz/corpus/checker/*.ini; do cp "$file" "$work/checker_$(basename "$file")"; done
for file in "$root"/fuzz/corpus/reader/*.ini; do cp "$file" "$work/reader_$(basename "$file")"; done
cp "$record"/files/*.ini "$work/"

# name, then the arguments, run in the folder that holds the files.
cases=(
  "sample|jactomat.ini"
  "sample_default_file|"
  "sample_no_advice|--no-advice jactomat.ini"
  "sample_grammar|--grammar jactomat.ini"
  "grammar|--grammar grammar.ini"
  "grammar_few_drawn|--grammar-texts 3 --no-advice grammar.ini"
  "fragments_20x2000|fragments.ini"
  "fragments_20x2000_no_advice|--no-advice fragments.ini"
  "joints_20x2000|joints.ini"
  "french_20x2000|french.ini"
  "french_300_sections|french_sections.ini"
  "many_sections|many_sections.ini"
  "help|--help"
  "version|--version"
  "unknown_option|--colours jactomat.ini"
  "texts_and_grammar|--texts 2 --grammar jactomat.ini"
  "missing_file|absent.ini"
)
for file in "$work"/*.ini; do
  name=$(basename "$file" .ini)
  case $name in jactomat | fragments | joints | french | french_sections | many_sections | grammar) continue ;; esac
  cases+=("$name|$(basename "$file")")
done

failed=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a arguments <<<"${entry#*|}"
  status=0
  (cd "$work" && "$checker" "${arguments[@]}" >"$work/out" 2>"$work/err") || status=$?
  {
    if [ "$(stat -c %s "$work/out")" -gt 65536 ]; then
      echo "sha256 $(sha256sum <"$work/out" | cut -d' ' -f1), $(wc -l <"$work/out") lines"
    else
      cat "$work/out"
    fi
    echo "== error output"
    cat "$work/err"
    echo "== exit status $status"
  } >"$work/answer"
  if [ "$update" = --update ]; then
    cp "$work/answer" "$record/$name.txt"
  elif ! diff -u "$record/$name.txt" "$work/answer" >"$work/diff"; then
    echo "jactomat-check ${entry#*|}: the answer differs from reports/$name.txt" >&2
    head -n 40 "$work/diff" >&2
    failed=1
  fi
done
[ "$update" = --update ] && echo "record written: ${#cases[@]} answers"
exit $failed
