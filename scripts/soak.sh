#!/usr/bin/env bash
# The soak: thousands of scene switches through every screen in one process,
# printing resident and allocated memory as it goes (release build, the same
# build/rel as scripts/monkey.sh).
#   scripts/soak.sh [SWITCHES]     (default 10000)
set -euo pipefail
cd "$(dirname "$0")/.."
switches="${1:-10000}"
build=build/rel
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target lumetta-soak lumetta_art_pack
exec "$build/tests/reliability/lumetta-soak" "$switches"
