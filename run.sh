#!/usr/bin/env bash
# Installs what is missing, builds, and runs the programs on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# The screenshot of Velinor's window needs ImageMagick's import.
packages+=(imagemagick)
install_missing_packages
configure_and_build build

echo
echo "Built the Orbilab library, Velinor and Symtrove."
echo "What Velinor's readers make of the bundled old-layout refinement (velinor/model/tests/data/old-layout):"
echo
build/velinor/model/tests/velinor_model_dump velinor/model/tests/data/old-layout single |
  grep -E '^(Title|Patterns\[0\]\.(Rwp|Chi2|Lambda1)|Phases\[0\]\.(Name|SPG|SPGNumber|Composition|CellA\[0\])|ConvergenceReached|LastCycles) '

# Symtrove on a copy of its bundled example, so the example stays as it is.
echo
symtrove_run=$PWD/build/symtrove-example
mkdir -p "$symtrove_run"
cp examples/symtrove/mnf2.qvl "$symtrove_run/"
build/symtrove/program/symtrove "$symtrove_run/mnf2" | tail -n 1
echo "Symtrove's listing of examples/symtrove/mnf2.qvl: $symtrove_run/mnf2.stv"

# Velinor on the bundled example folder. Without a display it runs on a
# virtual screen for a few seconds, and a screenshot shows what it drew.
echo
if [ -n "${DISPLAY:-}" ]; then
  echo "Opening Velinor on examples/"
  build/velinor/velinor "$PWD/examples/single.pcr"
else
  screenshot=$PWD/build/velinor-examples.png
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x860x24 -nolisten tcp &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  sleep 1
  DISPLAY=$display XDG_CONFIG_HOME=$(mktemp -d) build/velinor/velinor "$PWD/examples/single.pcr" &
  velinor=$!
  sleep 5
  DISPLAY=$display import -window root "$screenshot"
  kill "$velinor" 2>/dev/null || true
  wait "$velinor" 2>/dev/null || true
  echo "Velinor ran on a virtual screen with examples/ open; its screenshot: $screenshot"
fi
