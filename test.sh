#!/usr/bin/env bash
# Sets up a fresh machine, builds every target with the ci preset and runs all tests.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
# What the compiler cache saved (a fresh CI machine starts empty; a developer's second run hits).
if command -v ccache >/dev/null; then ccache -s | sed -n '1,12p'; fi
