#!/usr/bin/env bash
# Runs every libFuzzer target for N seconds each (default 60), from the seed
# corpora in fuzz/corpus/. New inputs collect in build/fuzz/corpus/<target>
# (the committed corpora stay as they are); a crash, hang, leak or sanitizer
# report stops that target, leaves its input in build/fuzz/findings/ and
# makes the script fail.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    (targets: particle settings script image)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(particle settings script image)
build=build/fuzz  # the fuzz preset's folder
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
mkdir -p "$build/findings"
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "== fuzz_$t for ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "fuzz/corpus/$t" 2>"$build/fuzz_$t.log"; then
    echo "fuzz_$t FAILED; see $build/fuzz_$t.log and $build/findings/"
    tail -n 30 "$build/fuzz_$t.log"
    failed=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/fuzz_$t.log" || true
done
exit "$failed"
