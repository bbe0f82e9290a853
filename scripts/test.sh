#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless, then builds the
# browser build (scripts/web.sh) and plays it in headless Chromium.
# Under CI=true warnings are errors and the suite runs a second time under
# AddressSanitizer + UndefinedBehaviorSanitizer (the random player included), then
# each fuzz target runs for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
presets=(default)
if [ "${CI:-}" = "true" ]; then
  presets=(ci ci-sanitize)
fi

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset "$preset" -j "$jobs" --timeout 900
done

# The browser build, its art from the first preset's generator, and the
# browser tests, whose frame comparison runs that preset's desktop player.
echo "== web: build and browser tests"
LUMETTA_NATIVE_PRESET="${presets[0]}" JOBS="$jobs" bash scripts/web.sh
python3 tests/web/browser_test.py --web build/web \
  --native "build/${presets[0]}/platform/desktop/lumetta-glowup" --pictures build/web-tree

if [ "${CI:-}" = "true" ]; then
  # Each parser fuzzed for a minute (clang's libFuzzer); scripts/fuzz.sh runs
  # them longer.
  echo "== fuzzers: 60 s each"
  JOBS="$jobs" bash scripts/fuzz.sh 60
fi
