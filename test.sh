#!/usr/bin/env bash
# Sets up a fresh machine, builds every target with the ci preset (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs all tests under them.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
# An unformatted source fails the run before the build spends anything on it.
./tools/check-format
jobs=$(nproc)
# ./run.sh's preset has no tests: it is configured too, since a setting of a test target left
# unguarded stops it (and only the ci preset is built here).
cmake --preset app >/dev/null
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
# The tests get a temporary folder of their own, so anything one leaves behind shows (and does
# not pile up in the machine's /tmp).
test_tmp=$(mktemp -d)
trap 'rm -rf "$test_tmp"' EXIT
TMPDIR="$test_tmp" ctest --preset ci -j "$jobs"
# The device's allocator tuning is checked against glibc's own malloc, which the sanitizers
# replace: the GPU tests are built once more without them (about a minute on two cores) and only
# their device suite runs.
cmake --preset plain >/dev/null
cmake --build --preset plain -j "$jobs"
TMPDIR="$test_tmp" ctest --preset plain
left=$(find "$test_tmp" -mindepth 1 -maxdepth 5 | head -40 || true)
if [ -n "$left" ]; then
  echo "tests left these in the temporary folder:" >&2
  echo "$left" >&2
  exit 1
fi
# What the compiler cache saved (a fresh CI machine starts empty; a developer's second run hits).
if command -v ccache >/dev/null; then ccache -s | sed -n '1,12p'; fi
