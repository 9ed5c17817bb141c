#!/usr/bin/env bash
# Runs benchmark programs briefly, each given as a program and a benchmark
# filter, with a temporary folder of their own, and fails when a program
# leaves anything behind in it.
set -euo pipefail
source "$(dirname "$0")/scratch_folders.sh"
while [ $# -ge 2 ]; do
  program=$1 filter=$2
  shift 2
  TMPDIR=$scratch XDG_RUNTIME_DIR=$runtime "$program" --benchmark_filter="$filter" --benchmark_min_time=0.01 >/dev/null
  left=$(ls -A "$scratch")
  if [ -n "$left" ]; then
    echo "$(basename "$program") left in its temporary folder: $left"
    exit 1
  fi
done
