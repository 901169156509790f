#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: in a window when there is a display,
# otherwise the demo race headless, driven by the computer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# The same build folder and flags as the test command, so neither redoes the other's work; only
# the game itself is built here.
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)" --target circuito circuito-service

# The game uploads a profile summary when the main screen opens: a local circuito-service takes
# it (started here when none runs; the script says so) and the game trusts its certificate.
settings="$(bash scripts/service.sh ensure)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/circuito --settings "$settings" "$@"
fi
echo "play: no display found; running the demo race headless, driven by the computer"
exec build/bin/circuito --headless --settings "$settings" --demo "$@"
