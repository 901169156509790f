#!/usr/bin/env bash
# A throw-away local PostgreSQL for the service's tests and benchmarks, on 127.0.0.1 only.
#
#   scripts/postgres.sh start   make the cluster if missing and start it; prints the connection string
#   scripts/postgres.sh stop    stop it
#   scripts/postgres.sh url     print the connection string
#
# Tests find it through CIRCUITO_TEST_POSTGRES:
#   export CIRCUITO_TEST_POSTGRES="$(scripts/postgres.sh start)"
# Folder: $CIRCUITO_PG_DIR (default /tmp/circuito-postgres); port: $CIRCUITO_PG_PORT (default 54329).
# PostgreSQL refuses to run as root; as root the cluster belongs to the postgres user.
set -euo pipefail

dir="${CIRCUITO_PG_DIR:-/tmp/circuito-postgres}"
port="${CIRCUITO_PG_PORT:-54329}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [[ -z "$bin" ]]; then
  echo "postgres: PostgreSQL is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

as_owner=()
user="$(id -un)"
if [[ $(id -u) -eq 0 ]]; then
  as_owner=(runuser -u postgres --)
  user=postgres
fi
url="host=127.0.0.1 port=$port dbname=circuito user=$user"

case "${1:-}" in
  start)
    if [[ ! -f "$dir/data/PG_VERSION" ]]; then
      mkdir -p "$dir"
      [[ $(id -u) -eq 0 ]] && chown postgres "$dir"
      "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1
    fi
    if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir -c max_connections=200" \
        start >/dev/null
    fi
    "${as_owner[@]}" "$bin/psql" -h 127.0.0.1 -p "$port" -U "$user" -d postgres -tAc \
      "SELECT 1 FROM pg_database WHERE datname = 'circuito'" | grep -q 1 ||
      "${as_owner[@]}" "$bin/createdb" -h 127.0.0.1 -p "$port" -U "$user" circuito
    echo "$url"
    ;;
  stop)
    if [[ -f "$dir/data/PG_VERSION" ]]; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true
    fi
    ;;
  url) echo "$url" ;;
  *)
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
