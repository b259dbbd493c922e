#!/usr/bin/env bash
# Encrypts the plain command list COMMAND_LIST (assets/netcheck/net_check.xml,
# or the Windows one; UTF-8 here, GBK for the tool) with the key of the
# client's netcheck.ini into the command-list cache <client>/net_check.xml
# and into <build>/operator_site, the folder the operator-server stand-in
# serves.
set -euo pipefail
CRYPT="${TOOLS_DIR:-$BUILD_DIR}/netchk_crypt"
if [ ! -x "$CRYPT" ]; then
  echo "encrypt_command_list: $CRYPT is missing; build the netchk_crypt target (Linux build) first" >&2
  exit 1
fi
plain="$(mktemp)"
trap 'rm -f "$plain"' EXIT
iconv -f UTF-8 -t GBK "${COMMAND_LIST:-$SOURCE_DIR/assets/netcheck/net_check.xml}" > "$plain"
"$CRYPT" encrypt "$plain" "$CLIENT_DIR/net_check.xml" --ini "$CLIENT_DIR/data/netcheck.ini"
mkdir -p "$BUILD_DIR/operator_site"
cp -f "$CLIENT_DIR/net_check.xml" "$BUILD_DIR/operator_site/net_check.xml"
