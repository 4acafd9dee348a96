#!/usr/bin/env bash
# Sets up a fresh machine, builds the app and starts it. Arguments go to the app (e.g. --once).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake --preset ci >/dev/null
cmake --build --preset ci --target dotwell -j "$(nproc)"
exec ./build/ci/DotwellIOSSpike/dotwell "$@"
