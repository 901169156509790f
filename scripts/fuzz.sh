#!/usr/bin/env bash
# Long runs of the save file's fuzz targets (libFuzzer, clang; CIRCUITO_SETUP_CHECKS=1 scripts/setup.sh
# installs clang). Builds the fuzz preset, seeds each corpus from tests/fixtures and runs each target.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      each target for SECONDS (default 60), one after another
#   FUZZ_RUNS=N scripts/fuzz.sh 0 TARGET       stop after N executions instead of a time (with
#                                              SECONDS > 0 too: whichever comes first)
#   FUZZ_PARALLEL=1 scripts/fuzz.sh 1200       all targets at once, one core each
#
# Targets: nrbf_message_fuzz (plain message), save_file_fuzz (enciphered file), profile_json_fuzz (JSON).
# Corpora and findings stay in build-fuzz/corpus/ and build-fuzz/findings/; logs in build-fuzz/logs/.
# Every input is held to 512 MB of memory and 2 s; exceeding either is a finding. Exit status 1 when
# any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(nrbf_message_fuzz save_file_fuzz profile_json_fuzz)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}"

out=build-fuzz
mkdir -p "$out/logs" "$out/findings"
seed() {
  local target=$1 dir=$out/corpus/$1
  mkdir -p "$dir"
  case $target in
    nrbf_message_fuzz) cp -n tests/fixtures/*.nrbf "$dir/" ;;
    save_file_fuzz) cp -n tests/fixtures/*.ovr "$dir/" ;;
    profile_json_fuzz) cp -n tests/fixtures/*.json "$dir/" ;;
    *) echo "fuzz: unknown target $target" >&2; exit 2 ;;
  esac
}

run() {
  local target=$1
  local args=(-max_len=65536 -rss_limit_mb=512 -malloc_limit_mb=512 -timeout=2 -print_final_stats=1
              "-artifact_prefix=$out/findings/$target-")
  local label="$seconds s"
  if [[ -n "${FUZZ_RUNS:-}" ]]; then
    args+=("-runs=$FUZZ_RUNS")
    label="$FUZZ_RUNS runs"
  fi
  if ((seconds > 0)); then
    args+=("-max_total_time=$seconds")
    [[ -n "${FUZZ_RUNS:-}" ]] && label="$FUZZ_RUNS runs or $seconds s"
  fi
  if [[ $target == profile_json_fuzz ]]; then
    args+=("-dict=tests/fuzz/profile_json.dict")
  fi
  echo "fuzz: $target ($label), log $out/logs/$target.log"
  "$out/bin/$target" "${args[@]}" "$out/corpus/$target" >"$out/logs/$target.log" 2>&1
}

status=0
pids=()
for t in "${targets[@]}"; do
  seed "$t"
  if [[ "${FUZZ_PARALLEL:-0}" == 1 ]]; then
    run "$t" &
    pids+=($!)
  else
    run "$t" || status=1
  fi
done
for p in "${pids[@]}"; do
  wait "$p" || status=1
done
for t in "${targets[@]}"; do
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)" "$out/logs/$t.log" | sed "s/^/fuzz: $t /" || true
done
if ((status != 0)); then
  echo "fuzz: a target found something; see $out/findings/ and $out/logs/" >&2
fi
exit $status
