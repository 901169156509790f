#!/usr/bin/env bash
# Sets up the machine, builds everything with warnings as errors and runs every test.
# CIRCUITO_TEST_PRESET=ci-asan runs the same under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
preset=${CIRCUITO_TEST_PRESET:-ci}

# The web service's tests run against both of its stores: a throw-away local PostgreSQL on
# 127.0.0.1 serves the second one, and stops with this script.
if [[ -z "${CIRCUITO_TEST_POSTGRES:-}" ]]; then
  if CIRCUITO_TEST_POSTGRES="$(bash scripts/postgres.sh start)"; then
    export CIRCUITO_TEST_POSTGRES
    trap 'bash scripts/postgres.sh stop' EXIT
  else
    echo "test: no local PostgreSQL could be started; the PostgreSQL store's tests are skipped"
  fi
fi
jobs=$(nproc)

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"

export SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$jobs" --timeout 600
