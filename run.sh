#!/usr/bin/env bash
# Installs what is missing, builds, and runs the programs on the bundled examples.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing_packages
configure_and_build build

echo
echo "Built the Orbilab library (build/orbilab/mathematics/liborbilab_mathematics.a)."
echo "Symtrove and Velinor are not built yet."
