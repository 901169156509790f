#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the race of event "E-B1_001a1" (it lends its car, so a
# new profile races it), driven by the computer. SDL's offscreen driver needs no display, and a
# screenshot run counts frames of a fixed 1/30 s, so the same build draws the same pictures.
#
#   scripts/screenshots.sh            # after a release build (build/bin/circuito)
#   CIRCUITO_BIN=path/to/circuito scripts/screenshots.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${CIRCUITO_BIN:-$root/build/bin/circuito}"
out="$root/docs"
if [[ ! -x "$bin" ]]; then
    echo "screenshots.sh: no executable at $bin (build first: cmake --preset release && cmake --build --preset release)" >&2
    exit 2
fi
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# FRAMES FILE: the race after FRAMES frames (or at its end, if sooner) saved as FILE.
shot() {
    rm -rf "$data/profile"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --data-dir "$data/profile" \
        --race E-B1_001a1 --autoplay --fixed-step --frames "$1" --screenshot "$out/$2"
    # The game writes uncompressed PNGs; squeeze them when Python is at hand.
    if command -v python3 > /dev/null; then
        python3 - "$out/$2" <<'PY'
import struct, sys, zlib
path = sys.argv[1]
data = open(path, "rb").read()
chunks, pos, idat = [], 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    pos += 12 + length
    if kind == b"IDAT":
        idat += body
    else:
        chunks.append((kind, body))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
packed = zlib.compress(zlib.decompress(idat), 9)
with open(path, "wb") as f:
    f.write(data[:8])
    for kind, body in chunks:
        if kind == b"IEND":
            f.write(chunk(b"IDAT", packed))
        f.write(chunk(kind, body))
PY
    fi
    echo "docs/$2"
}

shot 330 race_start.png       # on the grid, the start lights counting down
shot 480 race_running.png     # racing: lap, time, position, time bar, minimap, instruments
shot 100000 race_result.png   # the race stops at its end: the result window
