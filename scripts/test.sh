#!/usr/bin/env bash
# Installs what the tests need, builds zentik and its tests, and runs every test.
# Usage: scripts/test.sh [build-directory] [extra cmake options...]
# The default build directory, build-tests/, is its own: the README's "Try it" builds in
# build/ with another generator, and either may run first.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-tests}
shift || true
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DZENTIK_TESTS=ON -DZENTIK_WERROR=ON "$@" >/dev/null
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 </dev/null
