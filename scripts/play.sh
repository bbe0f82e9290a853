#!/usr/bin/env bash
# Builds the game (installing what it needs) and plays it in a window.
# Extra arguments go to the game, e.g. scripts/play.sh --headless --seconds 12.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target lumetta-glowup lumetta_art_pack
exec ./build/default/platform/desktop/lumetta-glowup "$@"
