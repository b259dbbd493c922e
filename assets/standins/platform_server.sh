#!/usr/bin/env bash
# Stand-in of the game platform's web server (report uploads and the exit-IP
# page) on 127.0.0.1:18081; uploaded reports land in <client>/platform_reports.
set -euo pipefail
# KORU_PLATFORM_STANDIN=desk: the report desk takes the stand-in's place.
if [ "${KORU_PLATFORM_STANDIN:-}" = "desk" ]; then
  exec bash "$SOURCE_DIR/report_desk/scripts/desk-standin.sh"
fi
exec python3 "$SOURCE_DIR/tools/platform_server/platform_server.py" \
  --port 18081 --page /netcheck/report.asp --out "$CLIENT_DIR/platform_reports"
