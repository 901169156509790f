#!/usr/bin/env bash
# A local circuito-service for playing and testing, on https://127.0.0.1:8443 by default.
#
#   scripts/service.sh cert     make the self-signed TLS pair for 127.0.0.1 and localhost (once)
#   scripts/service.sh start    make the pair if missing and start the service in the background
#   scripts/service.sh ensure   start it unless it is running; prints the game's settings file
#   scripts/service.sh stop     stop the service this script started
#   scripts/service.sh status   say whether it is running
#
# The service's folder is $CIRCUITO_SERVICE_DIR (default: the service's own default,
# ${XDG_DATA_HOME:-~/.local/share}/circuito-service). It holds the store, tls/cert.pem and
# tls/key.pem, the log, and game-settings.json: a settings file for the game that points it at
# this service and trusts its certificate.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${CIRCUITO_SERVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/circuito-service}"
port="${CIRCUITO_SERVICE_PORT:-8443}"
binary="${CIRCUITO_SERVICE_BIN:-build/bin/circuito-service}"
pidfile="$dir/service.pid"

make_cert() {
  if [[ -s "$dir/tls/cert.pem" && -s "$dir/tls/key.pem" ]]; then
    return
  fi
  mkdir -p "$dir/tls"
  openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost" \
    -keyout "$dir/tls/key.pem" -out "$dir/tls/cert.pem" 2>/dev/null
  chmod 600 "$dir/tls/key.pem"
  echo "service: made a self-signed TLS pair in $dir/tls" >&2
}

write_game_settings() {
  cat >"$dir/game-settings.json" <<JSON
{"service_host": "https://127.0.0.1:$port", "service_ca_file": "$dir/tls/cert.pem"}
JSON
}

running() {
  [[ -f "$pidfile" ]] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

start() {
  make_cert
  write_game_settings
  if running; then
    echo "service: already running (pid $(cat "$pidfile"))" >&2
    return
  fi
  if [[ ! -x "$binary" ]]; then
    echo "service: $binary is missing; build first (cmake --build --preset release)" >&2
    exit 1
  fi
  "$binary" --data-dir "$dir" --port "$port" --log-file "$dir/requests.log" >>"$dir/service.out" 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 50); do
    if curl -sf --cacert "$dir/tls/cert.pem" "https://127.0.0.1:$port/health" >/dev/null 2>&1; then
      echo "service: started circuito-service on https://127.0.0.1:$port (pid $(cat "$pidfile"), log $dir/requests.log)" >&2
      return
    fi
    if ! running; then
      break
    fi
    sleep 0.1
  done
  echo "service: circuito-service did not come up; see $dir/service.out" >&2
  exit 1
}

case "${1:-}" in
  cert) make_cert; write_game_settings ;;
  start) start ;;
  ensure)
    if running; then
      write_game_settings
    else
      echo "service: the local web service is not running; starting it" >&2
      start
    fi
    echo "$dir/game-settings.json"
    ;;
  stop)
    if running; then
      kill "$(cat "$pidfile")"
      rm -f "$pidfile"
      echo "service: stopped" >&2
    else
      echo "service: not running" >&2
    fi
    ;;
  status)
    if running; then echo "running (pid $(cat "$pidfile"))"; else echo "not running"; exit 1; fi
    ;;
  *)
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
