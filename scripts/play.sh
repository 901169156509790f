#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: in a window when there is a display,
# otherwise a headless demo race.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/circuito "$@"
fi
echo "play: no display found; running the headless demo race instead"
exec build/bin/circuito --headless --demo "$@"
