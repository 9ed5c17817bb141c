#!/usr/bin/env bash
# Installs what is missing, builds, and runs the programs on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing_packages
configure_and_build build

echo
echo "Built the Orbilab library and Velinor's model library; Symtrove and Velinor's windows are not built yet."
echo "What Velinor's readers make of the bundled old-layout refinement (velinor/model/tests/data/old-layout):"
echo
build/velinor/model/tests/velinor_model_dump velinor/model/tests/data/old-layout single |
  grep -E '^(Title|Patterns\[0\]\.(Rwp|Chi2|Lambda1)|Phases\[0\]\.(Name|SPG|SPGNumber|Composition|CellA\[0\])|ConvergenceReached|LastCycles) '
