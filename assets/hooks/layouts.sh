#!/usr/bin/env bash
# Compiles the layout sources assets/layouts/*.layout into the GUI's layout
# index <client>/data/interface/netchkroot.auf and one .auc file per layout
# beside it. The index lists the layouts in file-name order.
set -euo pipefail
export LC_ALL=C  # file-name order by bytes, whatever the locale
COMPILER="${TOOLS_DIR:-$BUILD_DIR}/layout_compiler"
if [ ! -x "$COMPILER" ]; then
  echo "layouts: $COMPILER is missing; build the layout_compiler target (Linux build) first" >&2
  exit 1
fi
shopt -s nullglob
sources=("$SOURCE_DIR"/assets/layouts/*.layout)
if [ ${#sources[@]} -eq 0 ]; then
  exit 0
fi
mkdir -p "$CLIENT_DIR/data/interface"
rm -f "$CLIENT_DIR"/data/interface/netchkroot.*.auc
"$COMPILER" -o "$CLIENT_DIR/data/interface/netchkroot.auf" "${sources[@]}"
