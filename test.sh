#!/usr/bin/env bash
# Sets up a fresh machine, builds every target with the ci preset and runs all tests.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
