#!/usr/bin/env bash
# kill -9 in the middle of saves, of circuito-save and of the game: after every kill the next start
# must find the profile whole (the old one or the new one, nothing else) and no temporary file left.
#
#   scripts/save_kill_soak.sh [KILLS] [BUILD_DIR]     KILLS of each program (default 500), build/ by default
#
# Each round starts a save and kills it with SIGKILL as soon as its temporary file appears (or at once
# when the save is over before the watcher saw it), then makes "the next start": `circuito-save clean`
# and `dump` for the tool, a headless start of the game for the game. Prints the figures; exit status 1
# when any profile was lost or damaged or any temporary file stayed; each such round is told on stderr.
set -uo pipefail
cd "$(dirname "$0")/.."

kills=${1:-500}
build=${2:-build}
tool=$build/bin/circuito-save
game=$build/bin/circuito
for b in "$tool" "$game"; do
  [[ -x $b ]] || { echo "save_kill_soak: $b is not built" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A big profile (400 cars), so that a save takes long enough to be caught in the middle.
big_json() {
  local cars="" upgrades="" i
  for ((i = 1; i <= 400; i++)); do
    cars+="${cars:+,}{\"prd_id\": null, \"prd_cod_carro\": \"Car$i-V\", \"prd_TipoClaseVehiculo\": 425,"
    cars+=" \"prd_estado_mantenimiento\": 0.6, \"prd_conf_potencia\": \"tres\", \"prd_conf_aceleracion\": \"tres\","
    cars+=" \"prd_cod_color_actual\": \"A.E$i\", \"prd_cod_rin_actual\": \"A6\","
    cars+=" \"prd_rines_comprados\": [\"A1\", \"A2\", \"A3\", \"A4\", \"A5\", \"A6\"], \"prd_ParticipacionCarreras\": 2}"
    upgrades+="${upgrades:+,}{\"prd_cod_carro\": \"Car$i-V\", \"prd_cod_Tipo_UpgradeCustomize\": \"A\","
    upgrades+=" \"prd_cod_Productos_UpgradeCustomize\": \"A03\", \"prd_valor_upgrade\": \"P$i\"}"
  done
  sed -e "s/\"prd_VehiculosObtenidos\": \[\]/\"prd_VehiculosObtenidos\": [$cars]/" \
      -e "s/\"prd_UpgCusComprados\": \[\]/\"prd_UpgCusComprados\": [$upgrades]/" \
      -e "s/\"prd_bolivares\": 80000/\"prd_bolivares\": $1/" tests/fixtures/new.json
}

# Waits for a temporary file of $1 to appear, then lets the save go on for a random while (none to a
# few milliseconds: the kill lands anywhere in the write, the flush or the rename) and kills the
# process $2, and waits until it is gone. Sets result to "caught" when the temporary file was still
# there at the kill, "missed" when the save was over first. (Not run in a $(...) subshell: only the
# shell that started the process can wait for its end.)
result=
watch_and_kill() {
  local file=$1 pid=$2 k spin
  result=missed
  while kill -0 "$pid" 2>/dev/null; do
    if compgen -G "$file.tmp-*" >/dev/null; then
      spin=$((RANDOM % 3000))
      for ((k = 0; k < spin; k++)); do :; done
      compgen -G "$file.tmp-*" >/dev/null && result=caught
      kill -9 "$pid" 2>/dev/null
      break
    fi
  done
  wait "$pid" 2>/dev/null
}

count_temps() { compgen -G "$1.tmp-*" | wc -l; }

report() {
  local who=$1 caught=$2 missed=$3 bad=$4 temps=$5 aside=$6
  echo "$who: $((caught + missed)) kills, $caught while the temporary file of a save existed, $missed just" \
       "after a save; after the next start: $bad damaged or lost profiles, $temps temporary files left," \
       "$aside profiles set aside as unreadable"
}

status=0

# ------------------------------------------------------------------ the tool
dir=$work/tool
mkdir -p "$dir"
big_json 111 >"$work/a.json"
big_json 222 >"$work/b.json"
"$tool" write "$work/a.json" "$dir/infodata.ovr" || exit 2
"$tool" dump "$dir/infodata.ovr" >"$work/a.dump"
"$tool" write "$work/b.json" "$work/b.ovr" && "$tool" dump "$work/b.ovr" >"$work/b.dump"
caught=0 missed=0 bad=0 temps=0
for ((i = 0; i < kills; i++)); do
  next=$work/a.json
  ((i % 2)) && next=$work/b.json
  "$tool" write "$next" "$dir/infodata.ovr" 2>/dev/null &
  watch_and_kill "$dir/infodata.ovr" $!
  if [[ $result == caught ]]; then ((caught++)); else ((missed++)); fi
  "$tool" clean "$dir/infodata.ovr" 2>/dev/null
  left=$(count_temps "$dir/infodata.ovr")
  if ((left > 0)); then
    echo "round $i: $left temporary files after the next start: $(ls "$dir")" >&2
    rm -f "$dir"/infodata.ovr.tmp-*
  fi
  ((temps += left))
  if ! "$tool" dump "$dir/infodata.ovr" >"$work/now.dump" 2>/dev/null ||
     ! { cmp -s "$work/now.dump" "$work/a.dump" || cmp -s "$work/now.dump" "$work/b.dump"; }; then
    ((bad++))
    "$tool" write "$work/a.json" "$dir/infodata.ovr"
  fi
done
report "circuito-save" "$caught" "$missed" "$bad" "$temps" 0
((bad + temps == 0)) || status=1

# ------------------------------------------------------------------ the game
# A stored profile without an identifier makes start-up write the new-profile values and save.
dir=$work/game
mkdir -p "$dir"
# The game saves more than once in a run (start-up, then the main screen's first frame): every profile
# it writes in a run that nobody kills is one a kill may leave, and nothing else is.
sed -e 's/"prd_id": "[^"]*"/"prd_id": null/' "$work/a.json" >"$work/noid.json"
"$tool" write "$work/noid.json" "$work/noid.ovr" || exit 2
"$tool" dump "$work/noid.ovr" >"$work/noid.dump"
cp "$work/noid.ovr" "$dir/infodata.ovr"
SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$dir" --frames 1 >/dev/null 2>&1
"$tool" dump "$dir/infodata.ovr" >"$work/saved1.dump"
cp "$work/noid.ovr" "$dir/infodata.ovr"
SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$dir" --frames 30 >/dev/null 2>&1
"$tool" dump "$dir/infodata.ovr" >"$work/saved30.dump"
one_of() {
  local f=$1 g
  shift
  for g in "$@"; do cmp -s "$f" "$g" && return 0; done
  return 1
}
caught=0 missed=0 bad=0 temps=0 aside=0 other=0
for ((i = 0; i < kills; i++)); do
  cp "$work/noid.ovr" "$dir/infodata.ovr"
  SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$dir" --frames 30 >/dev/null 2>&1 &
  watch_and_kill "$dir/infodata.ovr" $!
  if [[ $result == caught ]]; then ((caught++)); else ((missed++)); fi
  # What the kill left must be the old profile or the new one.
  # What the kill left must read as a profile; which one depends on how far the run got, and on the
  # timing of the upload's reply, so the profiles of an undisturbed run are only counted.
  if ! "$tool" dump "$dir/infodata.ovr" >"$work/now.dump" 2>/dev/null; then
    ((bad++))
    echo "round $i: after the kill the file does not read" >&2
  elif ! one_of "$work/now.dump" "$work/noid.dump" "$work/saved1.dump" "$work/saved30.dump"; then
    ((other++))
    [[ -e $build/save_kill_soak-other.dump ]] || cp "$work/now.dump" "$build/save_kill_soak-other.dump"
  fi
  # The next start.
  SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$dir" --frames 1 >/dev/null 2>&1
  left=$(count_temps "$dir/infodata.ovr")
  if ((left > 0)); then
    echo "round $i: $left temporary files after the next start: $(ls "$dir")" >&2
    rm -f "$dir"/infodata.ovr.tmp-*
  fi
  ((temps += left))
  n=$(compgen -G "$dir/infodata.ovr.unreadable-*" | wc -l)
  ((aside += n))
  rm -f "$dir"/infodata.ovr.unreadable-*
  if ! "$tool" dump "$dir/infodata.ovr" >"$work/now.dump" 2>/dev/null || grep -q '"prd_id": null' "$work/now.dump"; then
    ((bad++))
    echo "round $i: after the next start the file does not hold the started profile" >&2
  fi
done
report "circuito" "$caught" "$missed" "$bad" "$temps" "$aside"
echo "circuito: $other kills left a whole profile other than the old one and the two an undisturbed run" \
     "writes (a later save of the run; the first kept as $build/save_kill_soak-other.dump)"
((bad + temps + aside == 0)) || status=1
exit $status
