#!/usr/bin/env bash
# The report desk's load figures, SQLite and PostgreSQL side by side: reports
# accepted per second and the latency of one upload from concurrent clients
# on loopback, and whether every accepted report is a row.
#
#   report_desk/bench/desk_bench.sh [build dir] [reports] [clients]
#
# SQLite runs in WAL mode with synchronous=NORMAL (a commit is not flushed to
# the disk by itself; a crash of the program loses nothing, a power cut the
# last commits). PostgreSQL runs with synchronous_commit=off, the same promise,
# and once with its default (every commit flushed) for comparison.
set -euo pipefail
SOURCE_DIR="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="$(cd "${1:-$SOURCE_DIR/build-desk}" && pwd)"
REPORTS="${2:-100000}"
CLIENTS="${3:-32}"
LOAD="$BUILD_DIR/report_desk/bench/desk_load"
[ -x "$LOAD" ] || { echo "desk_bench: no $LOAD (scripts/test-desk builds it)" >&2; exit 1; }
source "$SOURCE_DIR/report_desk/scripts/pg-temp.sh"
trap desk_pg_stop EXIT

echo "desk_bench: $REPORTS reports from $CLIENTS clients on loopback, $(nproc) cores"
DB_DIR=$(mktemp -d /tmp/koru_desk_bench_db_XXXXXX)
"$LOAD" "sqlite:$DB_DIR/desk.db" "$REPORTS" "$CLIENTS"
echo "           (database file $(du -h "$DB_DIR/desk.db" | cut -f1))"
rm -rf "$DB_DIR"

DESK_PG_OPTIONS="-c synchronous_commit=off" desk_pg_start
"$LOAD" "postgresql:$KORU_DESK_PG" "$REPORTS" "$CLIENTS" | sed 's/^postgresql/pg async  /'
desk_pg_stop
desk_pg_start
"$LOAD" "postgresql:$KORU_DESK_PG" "$REPORTS" "$CLIENTS" | sed 's/^postgresql/pg fsync  /'
