#!/usr/bin/env bash
# Runs benchmark programs once, each given as a program and a benchmark
# filter that selects peak-memory measurements, and fails when one of their
# targets is not met. The measurements need the real refinement folders:
# without them the test is skipped (status 77) with the folder that was
# looked for, except under CI (CI=true), where it fails.
set -euo pipefail
source "$(dirname "$0")/scratch_folders.sh"
while [ $# -ge 2 ]; do
  program=$1 filter=$2
  shift 2
  echo "$(basename "$program") $filter"
  output=$(TMPDIR=$scratch XDG_RUNTIME_DIR=$runtime "$program" --benchmark_filter="$filter" \
    --benchmark_repetitions=1 2>&1) || { echo "$output"; exit 1; }
  if missing=$(grep -m1 'refinement folders .* are missing' <<<"$output"); then
    echo "$missing"
    [ "${CI:-}" = true ] && { echo "The real folders are required under CI."; exit 1; }
    exit 77
  fi
  # What the program says after its table: the runs, each folder and its ratios.
  sed -n '/^Fresh processes\|^The least time/,$p' <<<"$output"
  grep -q '^Peak memory' <<<"$output" || { echo "No peak memory was measured."; exit 1; }
  if grep '^Peak memory' <<<"$output" | grep -q 'NOT met'; then exit 1; fi
done
