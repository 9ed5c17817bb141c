#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds everything
# that links no Qt widgets with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs those tests again; then runs each fuzz target for a fixed time.
# Each configured build is first checked against the install list.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing_packages
jobs=$(nproc)

# Every configuration is checked against the install list before it builds.
configure_check_and_build() {
  configure "$@"
  check_install_list "$1"
  cmake --build "$1"
}

configure_check_and_build build
# Tests that read the real refinement folders beside the checkout are
# skipped without them, except under CI, where they fail.
real_data=$(cd .. && pwd)/shared/realdata
if [ ! -d "$real_data" ]; then
  if [ "${CI:-}" = true ]; then outcome="fail (CI=true)"; else outcome="are skipped"; fi
  echo "The real refinement folders $real_data are missing: the tests that read them $outcome."
fi
ctest --test-dir build --output-on-failure -j"$jobs"

# What a user installs: the staged install of the build, run from outside the
# checkout, and the Debian package.
source scripts/install_checks.sh
check_staged_install build
check_debian_package build

# One checking build, with clang: everything that links no Qt widgets with
# AddressSanitizer and UndefinedBehaviorSanitizer and libFuzzer's coverage,
# for the tests and the fuzz targets alike. It needs line tables, not full
# debug information, and only light optimisation: it compiles in a fraction
# of the time.
CC=clang-14 CXX=clang++-14 configure_check_and_build build-sanitize -DFUZZ=ON -DWITH_QT_WIDGETS=OFF \
  -DBUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

fuzz_seconds=${FUZZ_SECONDS:-15}
# A target of a Velinor reader, fuzz_velinor_<ext>, is seeded with the test
# fixtures of that extension; the others with their folder under fuzz/corpus.
seed_corpus() {
  local name=$1 seeds=$2
  case "$name" in
    fuzz_velinor_*)
      find velinor/model/tests/data -type f -name "*.${name#fuzz_velinor_}" -exec cp {} "$seeds" \; ;;
    *) cp -r "fuzz/corpus/$name/." "$seeds" ;;
  esac
}
# Runs one target for the fixed time in a scratch folder; says how far it got,
# or shows the end of its log when it found a fault.
fuzz_target() {
  local target=$1 name scratch
  name=$(basename "$target")
  scratch=$(mktemp -d)
  mkdir "$scratch/corpus" "$scratch/seeds"
  seed_corpus "$name" "$scratch/seeds"
  if "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    "$scratch/corpus" "$scratch/seeds" >"$scratch/log" 2>&1; then
    echo "Fuzzed $name for ${fuzz_seconds}s: $(grep -E '^stat::number_of_executed_units' "$scratch/log")"
    rm -rf "$scratch"
  else
    echo "Fuzzing $name found a fault:"
    tail -40 "$scratch/log"
    rm -rf "$scratch"
    return 1
  fi
}
# As many targets at a time as there are cores; each gets its full time.
failed=0
running=()
for target in build-sanitize/fuzz/fuzz_*; do
  if [ ${#running[@]} -ge "$jobs" ]; then
    wait "${running[0]}" || failed=1
    running=("${running[@]:1}")
  fi
  fuzz_target "$target" &
  running+=($!)
done
for pid in "${running[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
