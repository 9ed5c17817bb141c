# Sourced by the benchmark tests: a temporary folder for the programs run and
# a runtime folder for Qt, which makes one under the temporary folder when none
# is set; both are removed when the test ends.
scratch=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$scratch" "$runtime"' EXIT
