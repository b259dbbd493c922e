#!/usr/bin/env bash
# Shows that a parallel group of two 1-second commands takes about one second
# per step, while the same two commands run serially take two.
#   bench/runner_parallel.sh [build dir]
set -euo pipefail
SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$SOURCE_DIR/build}"
DRIVER="$BUILD_DIR/netchk_runner_bench"
[ -x "$DRIVER" ] || cmake --build "$BUILD_DIR" --target netchk_runner_bench >/dev/null

parallel="$(mktemp)"
serial="$(mktemp)"
trap 'rm -f "$parallel" "$serial"' EXIT
printf '4 sleep 1; echo a\n4 sleep 1; echo b\n' > "$parallel"
printf '1 sleep 1; echo a\n1 sleep 1; echo b\n' > "$serial"

echo "parallel group of two 1 s commands (run at step 0 and again at step 1):"
"$DRIVER" "$parallel" 33 | grep "^step" | sed "s/^/  /"
echo "the same two commands serially:"
"$DRIVER" "$serial" 33 | grep "^step" | sed "s/^/  /"
