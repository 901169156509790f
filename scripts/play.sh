#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: in a window when there is a display,
# otherwise the demo race headless, driven by the computer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/circuito --demo "$@"
fi
echo "play: no display found; running the demo race headless, driven by the computer"
exec build/bin/circuito --headless --demo "$@"
