#!/usr/bin/env bash
# Starts a throw-away PostgreSQL 15 listening only on a Unix socket in a new
# temporary folder, for the desk's tests and benchmark.
#   source report_desk/scripts/pg-temp.sh; desk_pg_start; ...; desk_pg_stop
# desk_pg_start sets KORU_DESK_PG to a libpq connection string of database
# "desk". As root the server runs as the "postgres" user.
DESK_PG_BIN=/usr/lib/postgresql/15/bin

desk_pg_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

desk_pg_start() {
  DESK_PG_DIR=$(mktemp -d /tmp/koru_desk_pg_XXXXXX)
  chmod 755 "$DESK_PG_DIR"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$DESK_PG_DIR"; fi
  desk_pg_as "$DESK_PG_BIN/initdb" -D "$DESK_PG_DIR/data" -A trust -U desk -E UTF8 --no-locale >"$DESK_PG_DIR/initdb.log" 2>&1 \
    || { cat "$DESK_PG_DIR/initdb.log" >&2; return 1; }
  desk_pg_as "$DESK_PG_BIN/pg_ctl" -D "$DESK_PG_DIR/data" -l "$DESK_PG_DIR/server.log" -w \
    -o "-k $DESK_PG_DIR -c listen_addresses='' ${DESK_PG_OPTIONS:-}" start >/dev/null \
    || { cat "$DESK_PG_DIR/server.log" >&2; return 1; }
  desk_pg_as "$DESK_PG_BIN/createdb" -h "$DESK_PG_DIR" -U desk desk || return 1
  export KORU_DESK_PG="host=$DESK_PG_DIR user=desk dbname=desk"
}

desk_pg_stop() {
  if [ -n "${DESK_PG_DIR:-}" ] && [ -d "$DESK_PG_DIR/data" ]; then
    desk_pg_as "$DESK_PG_BIN/pg_ctl" -D "$DESK_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$DESK_PG_DIR"
  fi
  DESK_PG_DIR=
}
