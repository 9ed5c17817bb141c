#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then builds everything
# that links no Qt widgets with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs those tests again.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing_packages
jobs=$(nproc)

configure_and_build build
ctest --test-dir build --output-on-failure -j"$jobs"

configure_and_build build-sanitize -DSANITIZE=ON -DWITH_QT_WIDGETS=OFF -DBUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
