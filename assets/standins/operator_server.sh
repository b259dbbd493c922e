#!/usr/bin/env bash
# Stand-in of the operator's server: serves the encrypted command list that
# assets/hooks/encrypt_command_list.sh put into <build>/operator_site, on
# http://127.0.0.1:18080/ (the address of the sample patch/update_url.xml).
set -euo pipefail
SITE_DIR="${OPERATOR_SITE_DIR:-$(dirname "$CLIENT_DIR")/operator_site}"
mkdir -p "$SITE_DIR"
exec python3 "$SOURCE_DIR/tools/operator_server/operator_server.py" --dir "$SITE_DIR" --port 18080
