#!/usr/bin/env bash
# Times benchmarks of an earlier revision and of the current tree side by side in one run:
#   bench/compare_with_revision.sh [-b BUILD] [-t CPUS] [-r ROUNDS] [-n REPETITIONS] REV PROGRAM:FILTER...
# e.g. bench/compare_with_revision.sh -t 2-7 2766e56 bench_symtrove_representations:BM_KarepFm3m/General
# PROGRAM is a benchmark program of bench/, FILTER its --benchmark_filter (empty: all of it).
#
# The current benchmark sources are timed against both libraries: the whole bench/ folder of
# the current tree is copied over the old revision's before it is built, so that a benchmark
# added since then exists on both sides and both sides run the same benchmark code. A bench/
# that needs a library function the old revision lacks does not build there; the script stops.
#
# The old revision is unpacked (git archive, no worktree) and built under
# BUILD/compare-<commit>/, which is kept for the next comparison with that revision (only what
# changed is rebuilt); delete the folder to drop it. The current tree is built in BUILD
# (default build/), configured with the benchmarks on. Both must be Release builds; a folder
# made here is configured without Qt widgets, one that exists keeps its other options. Only
# the benchmark programs are built, at most 3 compile jobs. Each round runs every selection on the old and the new
# build in turn (bench/bench_runs.py); the table gives the best CPU time per iteration.
# Needs cmake, ninja-build, g++, libbenchmark-dev (the build's own packages), util-linux
# (taskset) and Debian's /usr/bin/python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=build cpus="" rounds=3 repetitions=5
usage() {
  sed -n '2,4p' "$0" >&2
  exit 2
}
while getopts "b:t:r:n:" option; do
  case $option in
    b) build=$OPTARG ;;
    t) cpus=$OPTARG ;;
    r) rounds=$OPTARG ;;
    n) repetitions=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
revision=$1
shift
selections=("$@")
programs=()
for selection in "${selections[@]}"; do programs+=("${selection%%:*}"); done

cd "$root"
build=$(realpath -m "$build")
run_on_cpus=()
[ -n "$cpus" ] && run_on_cpus=(taskset -c "$cpus")
commit=$(git rev-parse --short=12 "$revision^{commit}")
old=$build/compare-$commit

configure_for_benchmarks() {
  local source=$1 folder=$2
  if [ -f "$folder/CMakeCache.txt" ]; then
    cmake -S "$source" -B "$folder" -DBUILD_BENCHMARKS=ON >/dev/null
    grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$folder/CMakeCache.txt" ||
      { echo "$folder is not a Release build: its times would not compare" >&2; exit 1; }
  else
    cmake -S "$source" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWITH_QT_WIDGETS=OFF \
      -DBUILD_BENCHMARKS=ON >/dev/null
  fi
}

# Builds the programs in a configured folder; its log is shown only when it fails.
build_programs() {
  local folder=$1
  if ! "${run_on_cpus[@]}" cmake --build "$folder" -j3 --target "${programs[@]}" >"$folder/compare-build.log" 2>&1; then
    tail -30 "$folder/compare-build.log" >&2
    exit 1
  fi
}

# The old sources once; the current bench/ over them whenever it differs from what was copied.
if [ ! -d "$old/src" ]; then
  rm -rf "$old/src.partial"
  mkdir -p "$old/src.partial"
  git archive "$commit" | tar -x -C "$old/src.partial"
  mv "$old/src.partial" "$old/src"
fi
if ! diff -rq bench "$old/src/bench" >/dev/null 2>&1; then
  rm -rf "$old/src/bench"
  cp -r bench "$old/src/bench"
fi

echo "Building ${programs[*]} of $commit (library) with the current bench/ in $old/build"
configure_for_benchmarks "$old/src" "$old/build"
build_programs "$old/build"
echo "Building ${programs[*]} of the current tree in $build"
configure_for_benchmarks "$root" "$build"
build_programs "$build"

echo "old: $commit; new: the current tree ($(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD -- . || echo ' with changes'))"
taskset_option=()
[ -n "$cpus" ] && taskset_option=(--taskset "$cpus")
/usr/bin/python3 bench/bench_runs.py "${taskset_option[@]}" --rounds "$rounds" --repetitions "$repetitions" \
  "$old/build" "$build" "${selections[@]}"
