#!/usr/bin/env bash
# The soak: thousands of scene switches through every screen in one process,
# printing resident and allocated memory as it goes (release build, the same
# build/rel as scripts/monkey.sh).
#   scripts/soak.sh [SWITCHES]     (default 10000)
set -euo pipefail
cd "$(dirname "$0")/.."
switches="${1:-10000}"
build=build/rel  # the reliability preset's folder
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake --preset reliability >/dev/null
cmake --build --preset soak -j "${JOBS:-$(nproc)}"
exec "$build/tests/reliability/lumetta-soak" "$switches"
