#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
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

if [ "${CI:-}" = "true" ]; then
  # Each parser fuzzed for a minute (clang's libFuzzer); scripts/fuzz.sh runs
  # them longer.
  echo "== fuzzers: 60 s each"
  JOBS="$jobs" bash scripts/fuzz.sh 60
fi
