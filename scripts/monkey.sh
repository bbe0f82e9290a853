#!/usr/bin/env bash
# The random player's long run: 100 seeds x 10,000 events in the release
# build, every twentieth seed drawing every frame with a fiftieth of the
# events (about three minutes). A failing seed is shrunk to the shortest script that
# still fails, written to build/rel/monkey-failures/monkey-seed-S.txt; replay
# it with lumetta-monkey --replay FILE or lumetta-glowup --headless --script FILE.
#   scripts/monkey.sh [FIRST-LAST] [EVENTS]     (default 1-100 10000)
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-1-100}"
events="${2:-10000}"
build=build/rel  # the reliability preset's folder
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake --preset reliability >/dev/null
cmake --build --preset monkey -j "${JOBS:-$(nproc)}"
mkdir -p "$build/monkey-failures"
exec "$build/tests/reliability/lumetta-monkey" --seeds "$seeds" --events "$events" --out "$build/monkey-failures"
