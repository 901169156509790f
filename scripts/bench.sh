#!/usr/bin/env bash
# scripts/bench.sh [FILTER]: runs the benchmark rows below pinned with taskset (one core, two for
# windowed ones), five repetitions each, and prints one table of the medians against their goals.
# FILTER (a grep pattern) keeps only the rows whose name matches.
#   CIRCUITO_BUILD_DIR  the build folder (default build; the benchmarks are built here if missing)
#   CIRCUITO_BENCH_CPU  the first core to pin to (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${CIRCUITO_BUILD_DIR:-build}
cpu=${CIRCUITO_BENCH_CPU:-2}
only=${1:-}

# One row a line: name | executable in $build/bin | benchmark (an exact run name) | counter | goal |
# cores. The goal is "<= N" or ">= N" on the counter's median, or "-" for a figure without one.
rows=(
    "Headless race X001, whole process (x real time) | bench_headless_process | BM_HeadlessRaceProcess/X001/manual_time | x_real_time | >= 1000 | 1"
    "Headless race X002, whole process (x real time) | bench_headless_process | BM_HeadlessRaceProcess/X002/manual_time | x_real_time | >= 1000 | 1"
    "Headless race X003, whole process (x real time) | bench_headless_process | BM_HeadlessRaceProcess/X003/manual_time | x_real_time | >= 1000 | 1"
    "Headless race X004, whole process (x real time) | bench_headless_process | BM_HeadlessRaceProcess/X004/manual_time | x_real_time | >= 1000 | 1"
    "Headless race X005, whole process (x real time) | bench_headless_process | BM_HeadlessRaceProcess/X005/manual_time | x_real_time | >= 1000 | 1"
    "Headless race X006, whole process (x real time) | bench_headless_process | BM_HeadlessRaceProcess/X006/manual_time | x_real_time | >= 1000 | 1"
    "Headless race X007, whole process (x real time) | bench_headless_process | BM_HeadlessRaceProcess/X007/manual_time | x_real_time | >= 1000 | 1"
    "Race wall time outside the physics step (share) | bench_race_sim | BM_WholeRace/iterations:5 | outside_physics_share | <= 0.10 | 1"
    "Headless race in process, X004 (x real time) | bench_race_sim | BM_WholeRace/iterations:5 | race_s_per_wall_s | - | 1"
    "Vehicle step over world step, X001 | bench_vehicle_sim | BM_RaceFourCars/X001/min_time:2.000/real_time | vehicle_over_world | <= 1 | 1"
    "Vehicle step over world step, X003 | bench_vehicle_sim | BM_RaceFourCars/X003/min_time:2.000/real_time | vehicle_over_world | <= 1 | 1"
    "Vehicle step over world step, X006 | bench_vehicle_sim | BM_RaceFourCars/X006/min_time:2.000/real_time | vehicle_over_world | <= 1 | 1"
    "Cost per car step, 1 car (ns) | bench_vehicle_sim | BM_Scaling/cars:1/boxes:0/real_time | ns_per_car_step | - | 1"
    "Cost per car step, 8 cars (ns) | bench_vehicle_sim | BM_Scaling/cars:8/boxes:0/real_time | ns_per_car_step | - | 1"
    "Cost per car step, 4 cars, 0 boxes (ns) | bench_vehicle_sim | BM_Scaling/cars:4/boxes:0/real_time | ns_per_car_step | - | 1"
    "Cost per car step, 4 cars, 3000 boxes (ns) | bench_vehicle_sim | BM_Scaling/cars:4/boxes:3000/real_time | ns_per_car_step | - | 1"
    "Start to first headless race frame (ms) | bench_headless_process | BM_StartToFirstFrame/race/iterations:20/manual_time | ms | <= 15 | 1"
    "Start of the executable alone, --help (ms) | bench_headless_process | BM_StartToFirstFrame/help/iterations:20/manual_time | ms | - | 1"
    "Window start to first race frame, whole process (ms) | bench_headless_process | BM_WindowStartToFirstFrame/iterations:10/manual_time | ms | <= 100 | 2"
    "Windowed race peak memory, unpaced (MB) | bench_headless_process | BM_WindowedRaceMemory/0/iterations:1/manual_time | peak_rss_mb | <= 120 | 2"
    "Windowed race peak memory, paced (MB) | bench_headless_process | BM_WindowedRaceMemory/1/iterations:1/manual_time | peak_rss_mb | <= 120 | 2"
    "Save of a 21-car profile, serialise and encipher (ns) | bench_save_load | BM_Guardar/21 | real_time | - | 1"
    "Triple DES alone, enciphering that profile (ns) | bench_save_load | BM_Cifrado/21 | real_time | - | 1"
    "Load of a 21-car profile, decipher and read (ns) | bench_save_load | BM_Cargar/21 | real_time | - | 1"
    "Triple DES alone, deciphering that profile (ns) | bench_save_load | BM_Descifrado/21 | real_time | - | 1"
    "Parse of the deciphered message, 21 cars (ns) | bench_nrbf_parse | BM_Parse/21 | real_time | <= 60000 | 1"
    "Parse, 1 car (seconds per KB) | bench_nrbf_parse | BM_Parse/1 | us_per_kb | - | 1"
    "Parse, 400 cars (seconds per KB) | bench_nrbf_parse | BM_Parse/400 | us_per_kb | - | 1"
    "UI drawing of the race HUD in a windowed race (ms) | bench_ui_draw | BM_UiDrawGameRaceHud/iterations:1/manual_time | median_ms | <= 1 | 2"
    "Catalogue query, one car (ns) | bench_catalogues | BM_ObtenerCarros_ID | ns_per_query | <= 200 | 1"
    "Catalogue query, one car (allocations) | bench_catalogues | BM_ObtenerCarros_ID | allocations | - | 1"
    "Catalogue query, the whole event list (ns) | bench_catalogues | BM_Obtener_Eventos_ID_BASE | ns_per_query | <= 5000 | 1"
    "Catalogue query, the whole event list (allocations) | bench_catalogues | BM_Obtener_Eventos_ID_BASE | allocations | - | 1"
    "The event list's 135 paint draws alone (ns) | bench_catalogues | BM_SorteosColorListaEventos | ns_per_query | - | 1"
)

trim() { sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' <<<"$1"; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Each executable runs once per number of cores its rows ask for, with those rows' runs as its
# filter (one benchmark file may hold one-core and two-core rows).
declare -A filters
for row in "${rows[@]}"; do
    IFS='|' read -r name exe bench _ _ cores <<<"$row"
    name=$(trim "$name"); exe=$(trim "$exe"); bench=$(trim "$bench"); cores=$(trim "$cores")
    [[ -z "$only" ]] || grep -q -- "$only" <<<"$name" || continue
    base=${bench%%/*}
    key="$exe@$cores"
    filters[$key]="${filters[$key]:+${filters[$key]}|}^${base}(/|$)"
done
(( ${#filters[@]} > 0 )) || { echo "bench: no row matches \"$only\""; exit 2; }

for key in "${!filters[@]}"; do
    exe=${key%@*}
    cores=${key#*@}
    if [[ ! -x "$build/bin/$exe" ]]; then
        [[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
        cmake --build "$build" --target "$exe"
    fi
    pin=$cpu
    (( cores < 2 )) || pin="$cpu-$(( cpu + cores - 1 ))"
    echo "bench: $exe on core(s) $pin" >&2
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} taskset -c "$pin" "$build/bin/$exe" \
        --benchmark_filter="${filters[$key]}" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json --benchmark_out_format=json --benchmark_out="$out/$key.json" >/dev/null
done

printf '%s\n' "${rows[@]}" | { if [[ -n "$only" ]]; then grep -- "$only" || true; else cat; fi; } | python3 -c '
import glob, json, os, sys
medians = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    exe = os.path.basename(path)[:-5].split("@")[0]
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[(exe, b["run_name"])] = b
print("%-52s %12s %10s  met" % ("row", "median", "goal"))
for line in sys.stdin:
    name, exe, bench, counter, goal, _ = [f.strip() for f in line.split("|")]
    b = medians.get((exe, bench))
    value = b.get(counter) if b else None
    if value is None:
        print("%-52s %12s %10s  -" % (name, "missing", goal))
        continue
    met = "-"
    if goal != "-":
        op, limit = goal.split()
        met = "yes" if (value <= float(limit) if op == "<=" else value >= float(limit)) else "no"
    print("%-52s %12.4g %10s  %s" % (name, value, goal, met))
' "$out"
