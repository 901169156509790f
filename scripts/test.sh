#!/usr/bin/env bash
# Sets up the machine, builds everything with warnings as errors and runs every test.
# CIRCUITO_TEST_PRESET=ci-asan runs the same under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
preset=${CIRCUITO_TEST_PRESET:-ci}
jobs=$(nproc)

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"

export SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$jobs" --timeout 600
