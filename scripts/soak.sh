#!/usr/bin/env bash
# scripts/soak.sh N [JOBS]: N headless races over the 63 career events with random keys, pauses,
# resets, camera changes and frame rates (build/bin/circuito-soak), JOBS processes at once (default
# 6), then one table: per circuit, and per process with its memory (MB resident) after its first and
# third race and at its end.
# Hangs (a frame over its wall-time budget), crashes, non-finite values and failed races make the
# exit status 1.
#   CIRCUITO_BUILD_DIR  the build folder (default build; built here if the driver is missing)
#   CIRCUITO_SOAK_SEED  the first process's seed (default: the time); process j uses seed + j
set -euo pipefail
cd "$(dirname "$0")/.."

races=${1:?usage: scripts/soak.sh N [JOBS]}
jobs=${2:-6}
build=${CIRCUITO_BUILD_DIR:-build}
seed=${CIRCUITO_SOAK_SEED:-$(date +%s)}
soak="$build/bin/circuito-soak"
if [[ ! -x "$soak" ]]; then
    [[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" --target circuito-soak -j "$jobs"
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
per=$(( (races + jobs - 1) / jobs ))
start=$(date +%s)
for (( j = 0; j < jobs; j++ )); do
    first=$(( j * per ))
    count=$(( races - first < per ? races - first : per ))
    (( count > 0 )) || break
    (
        # The driver's own frame budget catches a hang inside a frame; this one anything else.
        status=0
        timeout --signal=KILL $(( count * 120 + 60 )) "$soak" --races "$count" --first "$first" \
            --seed $(( seed + j )) >"$out/$j.out" 2>"$out/$j.err" || status=$?
        echo "$status" >"$out/$j.rc"
    ) &
done
wait
elapsed=$(( $(date +%s) - start ))

echo "soak: $races races, $jobs processes, seeds from $seed, $elapsed s"
echo
cat "$out"/*.out | awk -F'\t' '
    $1 == "race" {
        c = $4; circuits[c] = 1; n[c]++; n_all++
        split($7, s, ":")
        if (s[1] == "ended") ended[c]++
        else if (s[1] == "stopped") stopped[c]++
        else if (s[1] == "refused") refused[c]++
        else { failed[c]++; if (!(c in first_failure)) first_failure[c] = "race " $2 " " $3 ": " $7 }
        nonfinite[c] += $12; recoveries[c] += $11; game[c] += $9; wall[c] += $10
    }
    END {
        printf "%-8s %6s %6s %8s %8s %7s %10s %11s %10s %9s\n", "circuit", "races", "ended", "stopped", "refused",
               "failed", "nonfinite", "recoveries", "game_s", "x_real"
        k = 0
        for (c in circuits) order[++k] = c
        for (i = 2; i <= k; i++) for (m = i; m > 1 && order[m - 1] > order[m]; m--) {
            t = order[m]; order[m] = order[m - 1]; order[m - 1] = t
        }
        for (i = 1; i <= k; i++) {
            c = order[i]
            printf "%-8s %6d %6d %8d %8d %7d %10d %11d %10.0f %9.0f\n", c, n[c], ended[c], stopped[c], refused[c],
                   failed[c], nonfinite[c], recoveries[c], game[c], (wall[c] > 0 ? game[c] / wall[c] : 0)
            t_n += n[c]; t_e += ended[c]; t_s += stopped[c]; t_r += refused[c]; t_f += failed[c]
            t_nf += nonfinite[c]; t_rc += recoveries[c]; t_g += game[c]; t_w += wall[c]
        }
        printf "%-8s %6d %6d %8d %8d %7d %10d %11d %10.0f %9.0f\n", "all", t_n, t_e, t_s, t_r, t_f, t_nf, t_rc, t_g,
               (t_w > 0 ? t_g / t_w : 0)
        for (c in first_failure) print "  first failure on " c ": " first_failure[c]
    }'

echo
printf "%-8s %6s %-14s %9s %11s %9s %9s %14s\n" process races exit rss_first rss_settled rss_last rss_peak growth_after_3
hangs=0; crashes=0; bad=0; total=0
for rc_file in "$out"/*.rc; do
    j=$(basename "$rc_file" .rc)
    rc=$(cat "$rc_file")
    done_races=$(grep -c '^race' "$out/$j.out" || true)
    total=$(( total + done_races ))
    case "$rc" in
        0) what=ok ;;
        1) what="failed races"; bad=1 ;;
        3) what=hang; hangs=$(( hangs + 1 )); bad=1 ;;
        137) what="hang (killed)"; hangs=$(( hangs + 1 )); bad=1 ;;
        *) what="crash ($rc)"; crashes=$(( crashes + 1 )); bad=1 ;;
    esac
    summary=$(grep '^summary' "$out/$j.out" || true)
    if [[ -n "$summary" ]]; then
        read -r _ _ _ first settled last peak <<<"$summary"
        growth=$(awk -v a="$settled" -v b="$last" 'BEGIN { printf "%+.1f", b - a }')
    else
        first=-; settled=-; last=-; peak=-; growth=-
    fi
    printf "%-8s %6s %-14s %9s %11s %9s %9s %14s\n" "$j" "$done_races" "$what" "$first" "$settled" "$last" "$peak" \
        "$growth"
    if [[ "$rc" != 0 && -s "$out/$j.err" ]]; then
        sed 's/^/    /' "$out/$j.err" | tail -5
    fi
done
echo
echo "hangs: $hangs  crashes: $crashes  races run: $total of $races"
if (( total < races )); then bad=1; fi
exit "$bad"
