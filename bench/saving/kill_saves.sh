#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves killed at random moments, five times as many as `make test` kills: 300 kills during saves of
# 4 KB texts, 100 of 256 KB, 50 of 2 MB, and 200, 150 and 150 during first saves (with hard links,
# without, and without renames that refuse to replace either); then 500 with each thing in the way of
# the save's record (a link, a dangling link, a FIFO, a socket, a folder at its place; a folder the user
# may not write to and a disk without a free inode, which need root). Prints where the kills fell; the
# run fails if a save failed, a text stayed cut, or anything was left beside jact.txt or in the state
# folder.
set -euo pipefail
build=${1:-build}
tests="$build/tests/saving/test_saving"
[ -x "$tests" ] || { echo "no $tests: build the tests first" >&2; exit 1; }
JACTOMAT_KILL_SCALE=5 "$tests" --gtest_filter='Table/KilledSaves.*' --gtest_brief=1 | grep -E '^\[ kills|FAILED|Failure|PASSED'
