#!/usr/bin/env bash
# Builds every fuzz target the way fuzzing does (Debian's clang 14, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer), in a build folder of its own, and runs each once over its
# seeds and the inputs that once found a fault. The test run calls it, so that code which only
# g++ accepts, or a sanitizer fault in a saved input, turns the run red.
# Unoptimised and without debug information: this build checks, it does not fuzz (the README
# says how to build for fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${GP_FUZZ_BUILD:-build-fuzz-check}"
CC=clang CXX=clang++ cmake -S . -B "$build" -DGP_FUZZ=ON -DGP_BUILD_TESTS=OFF \
    -DGP_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O0 -g0" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_all
for program in "$build"/fuzz/fuzz_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  target="${program##*/fuzz_}"
  folders=(fuzz/corpus/"$target")
  [ -d fuzz/regressions/"$target" ] && folders+=(fuzz/regressions/"$target")
  # -runs=0: every input once, no fuzzing. A photo may rightly ask for up to 2 GB.
  if ! out=$("$program" -runs=0 -rss_limit_mb=4096 "${folders[@]}" 2>&1); then
    printf '%s\n' "$out" | tail -40
    echo "fuzz check: $target failed on a saved input" >&2
    exit 1
  fi
  echo "fuzz check: $target ok"
done
