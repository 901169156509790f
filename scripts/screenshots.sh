#!/usr/bin/env bash
# Makes the README's pictures in docs/ and every picture of the gallery in docs/gallery/: races
# driven by the computer, the race HUD's moments, the screens (scripts/gallery_screens.sh), the UI
# kit's sheet and the on-screen controls. SDL's offscreen driver needs no display, and a screenshot run counts frames of a fixed
# 1/30 s on the high graphics setting, so the same build draws the same pictures.
#
#   scripts/screenshots.sh            # after a release build (build/bin/circuito)
#   CIRCUITO_BIN=path/to/circuito scripts/screenshots.sh
#   JOBS=2 scripts/screenshots.sh     # races drawn side by side (default 3)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${CIRCUITO_BIN:-$root/build/bin/circuito}"
save_tool="$(dirname "$bin")/circuito-save"
parallel="${JOBS:-3}"
out="$root/docs"
gallery="$out/gallery"
if [[ ! -x "$bin" ]]; then
    echo "screenshots.sh: no executable at $bin (build first: cmake --preset release && cmake --build --preset release)" >&2
    exit 2
fi
mkdir -p "$out" "$gallery"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CIRCUITO_GRAPHICS=high

# The game writes uncompressed PNGs; squeeze them when Python is at hand.
squeeze() {
    command -v python3 > /dev/null || return 0
    python3 - "$1" <<'PY'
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
}

# A profile that owns a Chevrolet Cobalt SS (red paint, rim style A3), for the circuits whose
# events all want the player's own car.
own_profile="$work/own"
make_own_profile() {
    "$bin" --headless --data-dir "$own_profile" --race E-B1_001a1 --autoplay --frames 2 > /dev/null 2>&1
    "$save_tool" dump "$own_profile/infodata.ovr" > "$work/own.json"
    python3 - "$work/own.json" <<'PY'
import json, sys
path = sys.argv[1]
p = json.load(open(path))
p["prd_CodCarroSeleccionado"] = "ChevroletCobaltSS-V"
p["prd_VehiculosObtenidos"] = [{
    "prd_id": "1", "prd_cod_carro": "ChevroletCobaltSS-V", "prd_TipoClaseVehiculo": 100,
    "prd_estado_mantenimiento": 1.0, "prd_conf_potencia": "cero", "prd_conf_aceleracion": "cero",
    "prd_cod_color_actual": "A.E4", "prd_cod_rin_actual": "A3", "prd_rines_comprados": ["A3"],
    "prd_ParticipacionCarreras": 0}]
json.dump(p, open(path, "w"))
PY
    "$save_tool" write "$work/own.json" "$own_profile/infodata.ovr" > /dev/null
}

# NAME EVENT FRAMES [own] [SCRIPT]: the race after FRAMES frames saved as NAME.png in the gallery
# (or at its end, if sooner); with a script, the script drives and takes the picture itself.
shot() {
    local name="$1" event="$2" frames="$3" own="${4:-}" script="${5:-}"
    local data="$work/p_$name"
    rm -rf "$data"
    if [[ "$own" == own ]]; then
        cp -r "$own_profile" "$data"
    fi
    if [[ -n "$script" ]]; then
        sed "s|@FILE@|$gallery/$name.png|" "$script" > "$work/$name.script"
        "$bin" --data-dir "$data" --race "$event" --fixed-step --script "$work/$name.script" > /dev/null
    else
        "$bin" --data-dir "$data" --race "$event" --autoplay --fixed-step --frames "$frames" \
            --screenshot "$gallery/$name.png"
    fi
    squeeze "$gallery/$name.png"
    echo "docs/gallery/$name.png"
}

# Scripts: the cockpit view on the grid; the car backing the wrong way round the lap.
cat > "$work/cockpit.txt" <<'EOF'
frames 300
press Canvas/btn_CambiarVista
frames 20
screenshot @FILE@
EOF
cat > "$work/wrong_way.txt" <<'EOF'
frames 460
drive brake 1
frames 1000
screenshot @FILE@
EOF
# The race HUD's own moments: the sign a little after the car starts backing round the lap, the
# time running out with the car left on the grid, the pause menu.
cat > "$work/hud_wrong_way.txt" <<'EOF'
frames 460
drive brake 1
frames 700
screenshot @FILE@
EOF
cat > "$work/lost.txt" <<'EOF'
wait-until global race_over true timeout 400
frames 30
screenshot @FILE@
EOF
cat > "$work/pause.txt" <<'EOF'
frames 480
press-op mtd_MENU_Show_pnlMainMenuGame
frames 2
screenshot @FILE@
EOF

make_own_profile
running() {
    while (($(jobs -rp | wc -l) >= parallel)); do sleep 0.5; done
}
# Each circuit on the grid (the start lights counting) and racing, each with its lent car, or the
# player's own Cobalt where no event lends one.
for shot in "X004 E-B1_001a1" "X003 E-D2_016" "X006 E-D1_005" "X001 ES-C1_003" "X005 ES-D2_020" \
            "X002 E-D1_007 own" "X007 E-D1_004 own"; do
    set -- $shot
    running; shot "race_$1_start" "$2" 330 "${3:-}" &
    running; shot "race_$1_running" "$2" 720 "${3:-}" &
done
running; shot race_cockpit E-B1_001a1 0 "" "$work/cockpit.txt" &
running; shot race_wrong_way E-B1_001a1 0 "" "$work/wrong_way.txt" &
running; shot race_checkpoint_sign ES-C1_007 690 &
# The race HUD of a lap race and of a checkpoint race (with its lent car).
for shot in "grid E-B1_001a1 330" "racing E-B1_001a1 480" "result E-B1_001a1 100000" \
            "checkpoint ES-C1_003 520" "checkpoint_result ES-C1_003 100000"; do
    set -- $shot
    running; shot "race_hud_$1" "$2" "$3" &
done
running; shot race_hud_wrong_way E-B1_001a1 0 "" "$work/hud_wrong_way.txt" &
running; shot race_hud_lost E-B1_001a1 0 "" "$work/lost.txt" &
running; shot race_hud_pause E-B1_001a1 0 "" "$work/pause.txt" &
wait

# The screens, each from a script of its own (scripts/gallery_screens.sh).
"$root/scripts/gallery_screens.sh" "$bin" "$gallery"
for picture in "$gallery"/screen_*.png; do
    squeeze "$picture"
done
# The UI kit's sheet and the on-screen controls, when the build has their bench and test.
bin_dir="$(dirname "$bin")"
if [[ -x "$bin_dir/bench_ui_gallery" ]]; then
    "$bin_dir/bench_ui_gallery" "$gallery/ui_kit.png" > /dev/null
    squeeze "$gallery/ui_kit.png"
    echo "docs/gallery/ui_kit.png"
fi
if [[ -x "$bin_dir/test_app_sdl" ]]; then
    CIRCUITO_GALLERY_DIR="$gallery" "$bin_dir/test_app_sdl" --gtest_filter='ControlesPantalla*' > /dev/null
    for picture in "$gallery"/controls_*.png; do
        squeeze "$picture"
        echo "docs/gallery/$(basename "$picture")"
    done
fi

# Four cars of different styles close up on the market's turntable: a hatch, a roadster and a
# muscle car (the market's 2nd, 5th and 7th) and a supercar (the last, one step back from the
# first); each picture cut round the car and the four put together two by two. Each car is loaded
# afresh and taken after the same number of frames, so the turntable shows all four from the same
# side; the arrows answer again a second or two after a press.
: > "$work/cars.txt"
for pick in "Der 1" "Der 4" "Der 6" "Izq 1"; do
    set -- $pick
    {
        echo "load screen_MercadoCarro"
        echo "frames 60"
        for ((i = 0; i < $2; ++i)); do
            echo "press-op mtd_Boton_${1}SiguienteCarro"
            echo "frames 60"
        done
        echo "frames $((380 - 60 * $2))"
        echo "screenshot $work/car_$1$2.png"
    } >> "$work/cars.txt"
done
"$bin" --data-dir "$work/cars" --fixed-step --script "$work/cars.txt" > /dev/null
python3 - "$gallery/cars_close_up.png" "$work"/car_{Der1,Der4,Der6,Izq1}.png <<'PY'
import struct, sys, zlib
# The game's PNGs: 8-bit RGBA, every row unfiltered.
def read(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                sys.exit(path + ": not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    rows = [raw[y * stride:(y + 1) * stride] for y in range(height)]
    if any(r[0] != 0 for r in rows):
        sys.exit(path + ": filtered rows")
    return [r[1:] for r in rows]
# The turntable right of the figures, under the title and clear of its arrows and texts.
left, top, width, height = 455, 190, 720, 370
tiles = [[r[left * 4:(left + width) * 4] for r in read(p)[top:top + height]] for p in sys.argv[2:6]]
rows = [tiles[0][y] + tiles[1][y] for y in range(height)] + [tiles[2][y] + tiles[3][y] for y in range(height)]
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 2 * width, 2 * height, 8, 6, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows), 9)))
    f.write(chunk(b"IEND", b""))
PY
echo "docs/gallery/cars_close_up.png"

# The README's three pictures.
for shot in "race_start 330" "race_running 480" "race_result 100000"; do
    set -- $shot
    rm -rf "$work/readme"
    "$bin" --data-dir "$work/readme" --race E-B1_001a1 --autoplay --fixed-step --frames "$2" \
        --screenshot "$out/$1.png"
    squeeze "$out/$1.png"
    echo "docs/$1.png"
done
