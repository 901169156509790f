#!/usr/bin/env bash
# Draws the gallery's screen pictures (docs/gallery/screen_*.png) on SDL's offscreen driver, each
# from an automation script of `press-op` steps ending in `screenshot`, from the profiles that
# docs/gallery/README.md names. scripts/screenshots.sh calls it; it also runs on its own:
#
#   scripts/gallery_screens.sh [CIRCUITO_BIN [GALLERY_DIR]]
#
# Every picture is written as the game writes it (uncompressed); screenshots.sh squeezes them.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-${CIRCUITO_BIN:-$root/build/bin/circuito}}"
gallery="${2:-$root/docs/gallery}"
save_tool="$(dirname "$bin")/circuito-save"
if [[ ! -x "$bin" || ! -x "$save_tool" ]]; then
    echo "gallery_screens.sh: no circuito or circuito-save next to $bin (build first)" >&2
    exit 2
fi
mkdir -p "$gallery"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CIRCUITO_GRAPHICS=high

# NAME [ARGS...]: runs the script $work/NAME.txt (its @G@ standing for the gallery folder) and
# stops at the first step that fails, with the driver's report.
run() {
    local name="$1"
    shift
    sed "s|@G@|$gallery|g" "$work/$name.txt" > "$work/$name.run"
    if ! "$bin" --fixed-step "$@" --script "$work/$name.run" > "$work/$name.log" 2>&1; then
        echo "gallery_screens.sh: the $name script failed:" >&2
        grep -v '"ok":true' "$work/$name.log" | tail -5 >&2
        exit 1
    fi
    grep -o '"file":"[^"]*"' "$work/$name.log" | sed -E 's|^"file":"||; s|"$||; s|^'"$root"'/||'
}

# DIR PYTHON: a new profile in DIR, changed by the Python lines (p is the profile's JSON).
profile() {
    local dir="$1" change="$2"
    rm -rf "$dir"
    "$bin" --headless --data-dir "$dir" --race E-B1_001a1 --frames 2 > /dev/null 2>&1
    "$save_tool" dump "$dir/infodata.ovr" > "$dir.json"
    python3 - "$dir.json" "$change" <<'PY'
import json, sys
path, change = sys.argv[1], sys.argv[2]
p = json.load(open(path))
exec(change)
json.dump(p, open(path, "w"))
PY
    "$save_tool" write "$dir.json" "$dir/infodata.ovr" > /dev/null
}

car() {
    # A car of the garage as the save file holds it.
    echo "{\"prd_id\": \"$1\", \"prd_cod_carro\": \"$2\", \"prd_TipoClaseVehiculo\": 100,
        \"prd_estado_mantenimiento\": $3, \"prd_conf_potencia\": \"cero\", \"prd_conf_aceleracion\": \"cero\",
        \"prd_cod_color_actual\": \"$4\", \"prd_cod_rin_actual\": \"A1\", \"prd_rines_comprados\": [],
        \"prd_ParticipacionCarreras\": 0}"
}

# The career from a new profile: the first start's notice, the daily prize, the main screen, a race
# won by the computer on E-B1_001a1 and what follows it, then the menus, and Spanish last.
cat > "$work/career.txt" <<'EOF'
load screen_Principal
seconds 1
screenshot @G@/screen_Principal_first_start.png
press-op mtd_Boton_Aceptar_AvisarNuevasCaracteristicas
seconds 1
screenshot @G@/screen_Principal_daily_prize.png
press-op mtd_Boton_Premio_02
seconds 1
screenshot @G@/screen_Principal_prize_won.png
press-op mtd_Boton_PremioDiarioGanancia_Aceptar
seconds 2
screenshot @G@/screen_Principal.png
press-op mtd_Boton_Play
wait-until scene screen_Eventos timeout 2
frames 2
press-op mtd_SeleccionEvento E-B1_001a1
wait-until scene screen_VistaCarro timeout 2
frames 3
press-op mtd_CargarCarrera
wait-until scene X004 timeout 5
wait-until global race_over true timeout 900
frames 5
press-op mtd_MENU_Next
wait-until scene screen_FinalCarrera timeout 5
seconds 2
screenshot @G@/screen_FinalCarrera.png
press-op mtd_Boton_Next
seconds 1
screenshot @G@/screen_FinalCarrera_offer.png
press-op mtd_Boton_Cancelar
wait-until scene screen_Eventos timeout 3
seconds 1
screenshot @G@/screen_Eventos.png
press-op mtd_Boton_FreeRace
wait-until scene screen_FreeRace timeout 2
seconds 1
screenshot @G@/screen_FreeRace.png
load screen_Shop
seconds 1
screenshot @G@/screen_Shop.png
press-op mtd_Comprar dos
seconds 1
screenshot @G@/screen_Shop_confirm.png
load screen_About
seconds 1
screenshot @G@/screen_About.png
load screen_Settings
seconds 1
screenshot @G@/screen_Settings.png
press-op show_keys
seconds 1
press-op choose_key throttle:1
seconds 1
screenshot @G@/screen_Settings_keys.png
load screen_Settings
seconds 1
toggle-field g_tgl_Idioma_Español on
press-op mtd_GuardarConfiguracion
seconds 1
load screen_Eventos
seconds 1
screenshot @G@/screen_Eventos_es.png
load screen_Principal
seconds 2
screenshot @G@/screen_Principal_es.png
EOF
run career --autoplay --data-dir "$work/career"

# The progress prize: a profile at 2 XP with no prize paid yet.
profile "$work/xp" 'p["prd_experiencia"] = 2; p["prd_UltimasExperienciasPagadas"] = []'
cat > "$work/xp.txt" <<'EOF'
load screen_Eventos
seconds 1
screenshot @G@/screen_Eventos_progress_prize.png
EOF
run xp --data-dir "$work/xp"

# Adverts from event selection on a new profile, and a load that fails.
cat > "$work/ads.txt" <<'EOF'
load screen_Eventos
seconds 1
press-op mtd_VerVideoPublicidad
wait-until scene screen_VerAds timeout 2
frames 2
screenshot @G@/screen_VerAds_loading.png
seconds 1
screenshot @G@/screen_VerAds.png
press-op mtd_MostrarVideoPublicitario
seconds 1
screenshot @G@/screen_VerAds_advert.png
wait-until scene screen_EstadoFinalVideoPublicidad timeout 90
seconds 1
screenshot @G@/screen_EstadoFinalVideoPublicidad.png
EOF
run ads --data-dir "$work/ads"
echo '{"ads_simulation": "fail_to_load"}' > "$work/fail.json"
cat > "$work/ads_error.txt" <<'EOF'
load screen_Eventos
seconds 1
press-op mtd_VerVideoPublicidad
wait-until scene screen_VerAds timeout 2
seconds 2
screenshot @G@/screen_VerAds_error.png
EOF
run ads_error --data-dir "$work/ads_error" --settings "$work/fail.json"

# Maintenance of a Chevrolet Cobalt SS at 30 %.
profile "$work/service" "p['prd_CodCarroSeleccionado'] = 'ChevroletCobaltSS-V'; \
p['prd_VehiculosObtenidos'] = [$(car 1 ChevroletCobaltSS-V 0.3 A.E4)]"
cat > "$work/service.txt" <<'EOF'
load screen_EstadoMantenimiento
seconds 1
screenshot @G@/screen_EstadoMantenimiento.png
press-op mtd_Boton_AplicarMantenimiento
seconds 1
screenshot @G@/screen_EstadoMantenimiento_done.png
EOF
run service --data-dir "$work/service" --race E-D1_002

# The garage with two cars, a Chevrolet Cobalt SS then a Dodge Dart, in an event that takes an own
# car: each screen for the first car, then the viewer's arrow picks the second and each again. The
# paint and rim pages show a preview on the car.
profile "$work/garage" "p['prd_CodCarroSeleccionado'] = 'ChevroletCobaltSS-V'; p['prd_bolivares'] = 200000; \
p['prd_VehiculosObtenidos'] = [$(car 1 ChevroletCobaltSS-V 1.0 A.E4), $(car 2 DodgeDart-V 1.0 A.E1)]"
{
    for n in 1 2; do
        echo "load screen_VistaCarro"
        echo "seconds 2.5"
        if [[ $n == 2 ]]; then
            echo "press-op mtd_Boton_DerSiguienteCarro"
            echo "seconds 2.5"
        fi
        echo "screenshot @G@/screen_VistaCarro_$n.png"
        echo "load screen_ConfigurarCarro"
        echo "seconds 2.5"
        echo "screenshot @G@/screen_ConfigurarCarro_$n.png"
        echo "load screen_PersonalizarCarro"
        echo "seconds 2.5"
        if [[ $n == 1 ]]; then
            echo "press-op mtd_Boton_MenuPrincipal_Rines"
            echo "press-op mtd_Boton_Opcion_03"
        else
            echo "press-op mtd_Boton_MenuPrincipal_Pintura"
            echo "press-op mtd_Boton_Opcion_05"
        fi
        echo "seconds 1.5"
        echo "screenshot @G@/screen_PersonalizarCarro_$n.png"
        echo "load screen_KitCarrroceriaCarro"
        echo "seconds 2.5"
        echo "screenshot @G@/screen_KitCarrroceriaCarro_$n.png"
        echo "load screen_MercadoCarro"
        echo "seconds 2.5"
        if [[ $n == 2 ]]; then
            echo "press-op mtd_Boton_DerSiguienteCarro"
            echo "seconds 2.5"
        fi
        echo "screenshot @G@/screen_MercadoCarro_$n.png"
    done
} > "$work/garage.txt"
run garage --data-dir "$work/garage" --race E-D1_002
