#!/usr/bin/env bash
# Regenerates the README's pictures in docs/screenshots/: the game plays the
# committed makeover script headless, takes a frame at each "# @shot NAME"
# mark, and the frames (and the saved photo) are shrunk to 192 x 256.
# Usage: scripts/screenshots.sh [build-folder]   (default: build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash scripts/deps.sh
  cmake --preset default >/dev/null
  build=build/default
fi
cmake --build "$build" -j "$(nproc)" --target lumetta-glowup lumetta_art_pack lumetta-png-shrink

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
sed "s|^# @shot \([a-z-]*\)\$|shot \1.png|" scripts/makeover.script > "$tmp/shots.script"
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$build/platform/desktop/lumetta-glowup" --headless \
  --script "$tmp/shots.script" --shots "$tmp" --data-dir "$tmp/data" --assets "$build/art/pack"

shrink="$build/tests/end_to_end/lumetta-png-shrink"
mkdir -p docs/screenshots
rm -f docs/screenshots/*.png
for name in loading menu hub face-spa hair-spa nail-spa makeup-done wardrobe photo popup; do
  "$shrink" "$tmp/$name.png" "docs/screenshots/$name.png" 4
done
"$shrink" "$tmp/data/Image_Save.png" docs/screenshots/picture.png 4
ls -l docs/screenshots
