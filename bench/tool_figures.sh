#!/usr/bin/env bash
# Figures of the whole tool as a player sees it, under a virtual X server:
#   shown_ms       start of the process to its window standing on the screen
#                  (the window's KORU_FRAME_TRACE line; "-" for builds without it)
#   first_frame_ms start of the process to its first presented frame (the
#                  device's KORU_FRAME_TRACE line; "-" for builds without it)
#   check_s        start to the end of the check run (log line "批处理全部执行完成")
#   idle_cpu_%     CPU time (all threads) per wall time over IDLE_SECONDS after
#                  the check run ended, in % of one core (goal: at most 2)
#   peak_rss_MB    VmHWM at the end (goal: at most 40)
#   frames, frame_mean_ms, frame_max_ms
#                  frames drawn and presented, and the time from a frame's
#                  clear to its present (KORU_FRAME_TRACE; frames equal to the
#                  last one are skipped and not counted)
#   first_frame_draw_ms, later_mean_ms
#                  the first frame's own time (it uploads every texture and
#                  glyph it shows) and the mean of the frames after it ("-"
#                  for builds whose trace does not tell the first frame apart)
#
#   bench/tool_figures.sh [BUILD_DIR [YARDSTICK_BUILD_DIR]]
#
# Each build folder needs its assembled client (scripts/assemble-client
# BUILD_DIR in that build's source tree). With a yardstick folder, both tools
# run in the same invocation, one after the other, the same way, RUNS times
# each (alternating), and the table shows every run and the medians.
#
# Environment: IDLE_SECONDS (20), RUNS (1), RUN_WAIT (90, the longest wait
# for the end of the check run), STANDINS (1: start the stand-ins of the
# operator's and the platform's servers on 127.0.0.1 when their ports are
# free; 0: none, the tool then finds no server), SDL_RENDER_DRIVER (empty:
# SDL's default under Xvfb, OpenGL on llvmpipe; "software" for the software
# renderer).
set -euo pipefail

SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
IDLE_SECONDS=${IDLE_SECONDS:-20}
RUNS=${RUNS:-1}
RUN_WAIT=${RUN_WAIT:-90}
STANDINS=${STANDINS:-1}
TOOL_LOCK=/tmp/koru_netcheck_itest.lock
. "$SOURCE_DIR/bench/figures_common.sh"

# ---- inside the virtual X server: one run of one tool ---------------------------
if [ "${KORU_FIGURES_INSIDE:-}" = "1" ]; then
  client=$1
  cd "$client"
  clk=$(getconf CLK_TCK)
  cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
  start_ms=$(date +%s%3N)
  KORU_FRAME_TRACE=1 KORU_MSGBOX_ANSWER=${KORU_MSGBOX_ANSWER:-ignore} \
    ./KORUNetcheck "koru_player" "一区" "127.0.0.1" "电信大区" 2> "$KORU_FIGURES_ERR" &
  tool=$!
  # Nothing polls the display server while the tool starts: a probe process
  # every few milliseconds takes a core of this machine's two from it.
  done_text="$(printf '批处理全部执行完成' | iconv -f UTF-8 -t GBK)"
  check_s=-
  deadline=$((SECONDS + RUN_WAIT))
  while kill -0 "$tool" 2>/dev/null && [ $SECONDS -lt "$deadline" ]; do
    if cat data/log/*_"$tool".log 2>/dev/null | grep -aqF "$done_text"; then
      check_s=$(awk -v ms=$(( $(date +%s%3N) - start_ms )) 'BEGIN {printf "%.1f", ms / 1000}')
      break
    fi
    sleep 0.2
  done
  idle=-
  rss=-
  if kill -0 "$tool" 2>/dev/null; then
    sleep 2  # the last frames of the verdict
    t0=$(cpu_ticks "$tool")
    w0=$(date +%s%3N)
    sleep "$IDLE_SECONDS"
    t1=$(cpu_ticks "$tool")
    w1=$(date +%s%3N)
    idle=$(awk -v d=$((t1 - t0)) -v clk="$clk" -v ms=$((w1 - w0)) \
      'BEGIN {printf "%.2f", d / clk * 100000 / ms}')
    rss=$(awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$tool/status")
    kill -TERM "$tool" 2>/dev/null || true
    for _ in $(seq 1 20); do
      kill -0 "$tool" 2>/dev/null || break
      sleep 0.5
    done
    kill -KILL "$tool" 2>/dev/null || true
  fi
  wait "$tool" 2>/dev/null || true
  first=$(awk -F= -v s="$start_ms" '/KORU_FRAME_TRACE first_present_epoch_ms=/ {print $2 - s; exit}' "$KORU_FIGURES_ERR")
  shown_ms=$(awk -F= -v s="$start_ms" '/KORU_FRAME_TRACE shown_epoch_ms=/ {print $2 - s; exit}' "$KORU_FIGURES_ERR")
  frames=$(frame_figures "$KORU_FIGURES_ERR")
  echo "FIGURES ${shown_ms:--} ${first:--} ${check_s} ${idle} ${rss} ${frames}"
  exit 0
fi

# ---- outside: the stand-ins, the runs and the table -------------------------------
builds=("${1:-$SOURCE_DIR/build}")
[ $# -ge 2 ] && builds+=("$2")
for b in "${builds[@]}"; do
  [ -x "$b/client/KORUNetcheck" ] ||
    { echo "no $b/client/KORUNetcheck: build it and run scripts/assemble-client $b" >&2; exit 2; }
done
command -v xvfb-run > /dev/null || { echo "xvfb-run is missing (scripts/setup)" >&2; exit 2; }

work=$(mktemp -d /tmp/koru_tool_figures_XXXXXX)
cleanup() {
  stop_standins
  rm -rf "$work"
}
trap cleanup EXIT

echo "tool figures: idle over ${IDLE_SECONDS} s, renderer ${SDL_RENDER_DRIVER:-default}, stand-ins ${STANDINS}"
row_format='%-40s %9s %15s %8s %11s %12s %7s %14s %13s %20s %14s\n'
# shellcheck disable=SC2059
printf "$row_format" build shown_ms first_frame_ms check_s \
  idle_cpu_% peak_rss_MB frames frame_mean_ms frame_max_ms first_frame_draw_ms later_mean_ms
results="$work/results"
: > "$results"
for run in $(seq 1 "$RUNS"); do
  for i in "${!builds[@]}"; do
    b=$(cd "${builds[$i]}" && pwd)
    # A virtual X server that fails to start (another one took its display
    # number at the same moment) gives no figures: try again, up to 3 times.
    line=""
    for _ in 1 2 3; do
      # The stand-ins serve the client folder's own operator site: started
      # for each run and stopped after it, so every build gets its own.
      start_standins "$b/client"
      # The tool refuses to start while another copy runs: each run waits
      # its turn with the end-to-end tests.
      line=$(flock "$TOOL_LOCK" env KORU_FIGURES_INSIDE=1 KORU_FIGURES_ERR="$work/stderr_$i" \
        IDLE_SECONDS="$IDLE_SECONDS" RUN_WAIT="$RUN_WAIT" \
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$b/client" 2> /dev/null |
        sed -n 's/^FIGURES //p')
      stop_standins
      [ -n "$line" ] && [ "$(echo "$line" | cut -d" " -f3)" != "-" ] && break
    done
    [ -n "$line" ] || line="- - - - - - - - - -"
    echo "$i $line" >> "$results"
    # shellcheck disable=SC2086,SC2059
    printf "$row_format" "$b" $line
  done
done

if [ "$RUNS" -gt 1 ]; then
  echo "medians:"
  for i in "${!builds[@]}"; do
    med=()
    for col in $(seq 2 11); do
      med+=("$(column_median "$results" "$i" "$col")")
    done
    # shellcheck disable=SC2059
    printf "$row_format" "${builds[$i]}" "${med[@]}"
  done
fi
