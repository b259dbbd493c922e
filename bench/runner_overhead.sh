#!/usr/bin/env bash
# Runs a list of short commands through the check engine (headless, 33 ms
# frames) and the same commands one after another with sh, and prints both
# wall times, their ratio and the engine's cost per step.
#   bench/runner_overhead.sh [build dir] [number of commands]
set -euo pipefail
SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$SOURCE_DIR/build}"
COUNT="${2:-20}"
DRIVER="$BUILD_DIR/netchk_runner_bench"
[ -x "$DRIVER" ] || cmake --build "$BUILD_DIR" --target netchk_runner_bench >/dev/null

list="$(mktemp)"
trap 'rm -f "$list"' EXIT
for i in $(seq 1 "$COUNT"); do
  echo "1 sleep 0.05; echo command $i" >> "$list"
done

start=$(date +%s%N)
while read -r type command; do sh -c "$command" >/dev/null; done < "$list"
direct_ms=$(( ($(date +%s%N) - start) / 1000000 ))

tool_ms=$("$DRIVER" "$list" 33 | sed -n 's/.*wall_ms=\([0-9.]*\).*/\1/p')

awk -v d="$direct_ms" -v t="$tool_ms" -v n="$COUNT" 'BEGIN {
  printf "commands: %d\n", n
  printf "directly with sh: %d ms\n", d
  printf "through the engine: %.0f ms\n", t
  printf "ratio engine/sh: %.2f\n", t / d
  printf "engine cost per step: %.1f ms (one frame is 33 ms)\n", (t - d) / n
}'
