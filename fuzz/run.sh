#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer), runs every kept finding once, then fuzzes each target for a while.
# Usage: fuzz/run.sh [seconds-per-target]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh --fuzz
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZENTIK_FUZZ=ON -DZENTIK_TESTS=OFF -DZENTIK_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target config_fuzzer log_fuzzer

for target in config log; do
  fuzzer=build-fuzz/fuzz/${target}_fuzzer
  work=$PWD/fuzz/corpus-work/$target
  mkdir -p "$work"
  regressions=(fuzz/regressions/$target/*)
  if [[ -e "${regressions[0]}" ]]; then
    "$fuzzer" -runs=1 "${regressions[@]/#/$PWD/}"
  fi
  "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work-" \
    -print_final_stats=1 "$work" "$PWD/fuzz/seeds/$target" 2>&1 | tail -n 15
  [[ ${PIPESTATUS[0]} -eq 0 ]] || exit 1
done
