#!/usr/bin/env bash
# Sets up a fresh machine, builds the app and the local services, starts the services on
# loopback and then the app. Arguments go to the app (e.g. --once, --help). They are built with
# the optimised `app` preset into build/app: the `ci` build carries the sanitizers, which a
# person running the app does not want.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)"

# The local services stand in for every remote service; the app's development settings point
# at this port.
port="${DOTWELL_SERVICES_PORT:-8931}"
log="$(mktemp -t dotwell-services.XXXXXX)"
# The sample content made for the current month, in a folder of its own, so that an event runs
# and today has a daily picture (the packaged copy stays as it is).
content="$(mktemp -d -t dotwell-content.XXXXXX)"
services=""
trap 'if [ -n "$services" ]; then kill "$services" 2>/dev/null || true; wait "$services" 2>/dev/null || true; fi; rm -rf "$log" "$content"' EXIT
cp -r Resources/content "$content/content"
# The server-driven screens (the onboarding) are served from the folder beside the content.
cp -r Resources/dynamicscreens "$content/dynamicscreens"
python3 tools/make-content.py --month "$(date +%Y-%m)" --content "$content/content" >/dev/null
./build/app/Services/dotwell-services --port "$port" --content "$content/content" >"$log" 2>&1 &
services=$!
for _ in $(seq 1 100); do
  grep -q "listening on" "$log" && break
  if ! kill -0 "$services" 2>/dev/null; then
    echo "run.sh: the local services did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
grep -m1 "listening on" "$log"

./build/app/DotwellIOSSpike/dotwell "$@"
