#!/usr/bin/env bash
# The report desk in the place of the platform stand-in, for scripts/run:
# the tool's side on 127.0.0.1:18081 (the port of the sample netcheck.ini),
# the staff page on http://127.0.0.1:18090/. Its folder is <build>/desk,
# made from report_desk/sample on first use with the tool's CommandListKey;
# the first start creates the staff account 客服 with a random password kept
# in <build>/desk/staff_password.txt (readable by its owner only).
# Without a built desk the Python stand-in runs as before.
# assets/standins/platform_server.sh hands over to this script when
# KORU_PLATFORM_STANDIN=desk.
# Environment (as scripts/run-client sets it): SOURCE_DIR, CLIENT_DIR.
set -euo pipefail
BUILD_DIR="$(dirname "$CLIENT_DIR")"
DESK="${KORU_DESK_BIN:-$BUILD_DIR/report_desk/koru_report_desk}"
if [ ! -x "$DESK" ]; then
  echo "desk: no $DESK, the Python stand-in takes the reports" >&2
  exec python3 "$SOURCE_DIR/tools/platform_server/platform_server.py" \
    --port 18081 --page /netcheck/report.asp --out "$CLIENT_DIR/platform_reports"
fi
DESK_DIR="$BUILD_DIR/desk"
if [ ! -f "$DESK_DIR/desk.ini" ]; then
  mkdir -p "$DESK_DIR"
  cp "$SOURCE_DIR/report_desk/sample/accounts.txt" "$SOURCE_DIR/report_desk/sample/servers.txt" "$DESK_DIR/"
  key=$(sed -n 's/^CommandListKey=\([^\r]*\).*/\1/p' "$CLIENT_DIR/data/netcheck.ini" | head -1)
  sed "s/^command_list_key=.*/command_list_key=$key/" "$SOURCE_DIR/report_desk/sample/desk.ini" > "$DESK_DIR/desk.ini"
  chmod 600 "$DESK_DIR/desk.ini"
fi
if [ ! -f "$DESK_DIR/staff_password.txt" ]; then
  password=$(openssl rand -base64 12)
  (umask 077; echo "$password" > "$DESK_DIR/staff_password.txt")
  echo "$password" | "$DESK" --config "$DESK_DIR/desk.ini" --add-staff 客服
fi
echo "desk: staff page http://127.0.0.1:18090/ — sign in as 客服 with the password in $DESK_DIR/staff_password.txt" >&2
exec "$DESK" --config "$DESK_DIR/desk.ini"
