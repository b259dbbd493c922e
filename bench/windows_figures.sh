#!/usr/bin/env bash
# Figures of the Windows program under Wine on a virtual X server, side by
# side with a yardstick run the same way in the same run: a minimal Win32 +
# Direct3D 9 program (bench/windows/minimal_d3d9.cpp) that opens the same
# 640 x 520 window and draws one frame.
#
#   first_frame_ms  start of `wine64 <program>.exe` to its first presented
#                   frame (the KORU_FRAME_TRACE line both programs write)
#   check_s         start to the end of the tool's check run (log line
#                   "批处理全部执行完成"; "-" for the yardstick, which has none)
#   idle_cpu_%      CPU time of the program's process (all threads) per wall
#                   time over IDLE_SECONDS once it has nothing to do (the tool
#                   after its check run, the yardstick after its frame), in %
#                   of one core
#   server_cpu_%    the same for wineserver over the same seconds: what the
#                   program's waiting costs the Wine server it talks to
#   peak_ws_MB      peak working set: VmHWM of the program's process, the
#                   figure Wine reports as PeakWorkingSetSize
#   frames, frame_mean_ms, frame_max_ms, first_frame_draw_ms, later_mean_ms
#                   frames drawn, from clear to present (the KORU_FRAME_TRACE
#                   line written at the close): the tool's first frame uploads
#                   every texture and glyph it shows, later_mean_ms is the
#                   mean of the others; the yardstick draws its one frame and
#                   then the same again 50 times, the least a frame costs here
#
#   bench/windows_figures.sh [CLIENT_DIR [YARDSTICK_EXE]]
#
# Defaults: build-win/client (scripts/build-windows) and
# build-win/bench/windows/minimal_d3d9.exe. Both programs run in one Wine
# prefix (WINEPREFIX, by default build-win/wineprefix-figures, made on first
# use) with its wineserver kept running, RUNS times each, alternating, after
# one warm-up start of each that is not counted; the table shows every run,
# the medians and the tool's medians over the yardstick's.
#
# Environment: RUNS (3), IDLE_SECONDS (20), RUN_WAIT (90: the longest wait for
# the check run), STANDINS (1: the stand-ins of the operator's and the
# platform's servers on 127.0.0.1 while the tool runs).
set -euo pipefail

SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
RUNS=${RUNS:-3}
IDLE_SECONDS=${IDLE_SECONDS:-20}
RUN_WAIT=${RUN_WAIT:-90}
STANDINS=${STANDINS:-1}
TOOL_LOCK=/tmp/koru_netcheck_itest.lock
CLIENT_DIR="$(cd "${1:-$SOURCE_DIR/build-win/client}" && pwd)"
YARDSTICK="$(realpath "${2:-$SOURCE_DIR/build-win/bench/windows/minimal_d3d9.exe}")"
. "$SOURCE_DIR/scripts/wine-env"
. "$SOURCE_DIR/bench/figures_common.sh"

# ---- inside the virtual X server ---------------------------------------------------
if [ "${KORU_FIGURES_INSIDE:-}" = "1" ]; then
  work=$KORU_FIGURES_WORK
  clk=$(getconf CLK_TCK)
  cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
  now_ms() { date +%s%3N; }
  server_pid() { pgrep -x -n "$(basename "$WINESERVER")" || pgrep -x -n wineserver || true; }

  # The program's Unix process is the one `wine64` started: the loader
  # replaces itself with the Windows program's process.
  waitfor_first_frame() {  # pid stderr_file -> prints the epoch ms or nothing
    local deadline=$((SECONDS + 60))
    while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
      if grep -q "first_present_epoch_ms=" "$2" 2>/dev/null; then
        sed -n 's/.*first_present_epoch_ms=\([0-9]*\).*/\1/p' "$2" | head -n1
        return
      fi
      sleep 0.05
    done
  }

  # Idle CPU of the program and of wineserver, then the peak working set.
  measure_idle() {  # pid -> "idle_% server_% peak_MB"
    local server t0 s0 w0 t1 s1 w1
    server=$(server_pid)
    t0=$(cpu_ticks "$1"); s0=$(cpu_ticks "${server:-0}"); w0=$(now_ms)
    sleep "$IDLE_SECONDS"
    t1=$(cpu_ticks "$1"); s1=$(cpu_ticks "${server:-0}"); w1=$(now_ms)
    awk -v d=$((t1 - t0)) -v s=$((s1 - s0)) -v clk="$clk" -v ms=$((w1 - w0)) \
      'BEGIN {printf "%.2f %.2f ", d / clk * 100000 / ms, s / clk * 100000 / ms}'
    awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"
  }

  close_program() {  # pid image
    "$WINE" taskkill /im "$2" >/dev/null 2>&1 || true
    for _ in $(seq 1 40); do
      kill -0 "$1" 2>/dev/null || break
      sleep 0.25
    done
    if kill -0 "$1" 2>/dev/null; then
      echo "note: $2 did not end after the close request" >&2
      "$WINE" taskkill /f /im "$2" >/dev/null 2>&1 || true
      kill -KILL "$1" 2>/dev/null || true
    fi
    wait "$1" 2>/dev/null || true
  }

  run_yardstick() {
    local err=$work/yardstick.err start first idle
    cd "$(dirname "$YARDSTICK")"
    start=$(now_ms)
    KORU_FRAME_TRACE=1 "$WINE" "$YARDSTICK" > "$work/yardstick.out" 2> "$err" &
    local pid=$!
    first=$(waitfor_first_frame "$pid" "$err")
    idle="- - -"
    if [ -n "$first" ]; then
      sleep 2
      idle=$(measure_idle "$pid")
    fi
    close_program "$pid" "$(basename "$YARDSTICK")"
    echo "${first:+$((first - start))} - $idle $(frame_figures "$err")" | sed 's/^ /- /'
  }

  run_tool() {
    local err=$work/tool.err start first check_s=- idle="- - -"
    cd "$CLIENT_DIR"
    rm -f data/log/*.log  # the folders stay: the tool writes into them, it does not make them
    local done_text
    done_text="$(printf '批处理全部执行完成' | iconv -f UTF-8 -t GBK)"
    start=$(now_ms)
    KORU_FRAME_TRACE=1 "$WINE" KORUNetcheck.exe "koru_player" "一区" "127.0.0.1" "电信大区" > "$work/tool.out" 2> "$err" &
    local pid=$!
    first=$(waitfor_first_frame "$pid" "$err")
    local deadline=$((SECONDS + RUN_WAIT))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
      if cat data/log/*.log 2>/dev/null | grep -aqF "$done_text"; then
        check_s=$(awk -v ms=$(( $(now_ms) - start )) 'BEGIN {printf "%.1f", ms / 1000}')
        break
      fi
      sleep 0.2
    done
    if [ "$check_s" != "-" ]; then
      sleep 2  # the last frames of the verdict
      idle=$(measure_idle "$pid")
    fi
    close_program "$pid" KORUNetcheck.exe
    echo "${first:+$((first - start))} $check_s $idle $(frame_figures "$err")" | sed 's/^ /- /'
  }

  "$WINESERVER" -p  # one server for every run: no run pays for starting it
  for kind in $KORU_FIGURES_ORDER; do
    case $kind in
      tool) echo "FIGURES tool $(run_tool)" ;;
      yardstick) echo "FIGURES yardstick $(run_yardstick)" ;;
    esac
  done
  "$WINESERVER" -k 2>/dev/null || true
  exit 0
fi

# ---- outside: the prefix, the stand-ins, the runs and the table ---------------------
[ -f "$CLIENT_DIR/KORUNetcheck.exe" ] ||
  { echo "no $CLIENT_DIR/KORUNetcheck.exe: run scripts/build-windows" >&2; exit 2; }
[ -f "$YARDSTICK" ] ||
  { echo "no $YARDSTICK: run KORU_WIN_TARGETS=minimal_d3d9 scripts/build-windows" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/build-windows)" >&2; exit 2; }

export WINEPREFIX="${WINEPREFIX:-$SOURCE_DIR/build-win/wineprefix-figures}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows figures: making the Wine prefix $WINEPREFIX (once)"
  "$WINE" wineboot --init >/dev/null 2>&1
  "$WINESERVER" -w
fi

work=$(mktemp -d /tmp/koru_windows_figures_XXXXXX)
trap 'stop_standins; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
start_standins "$CLIENT_DIR"

# The warm-up pair first, then the counted runs, alternating.
order="tool yardstick"
for _ in $(seq 1 "$RUNS"); do order="$order tool yardstick"; done

echo "windows figures under Wine: idle over ${IDLE_SECONDS} s, ${RUNS} runs each after a warm-up"
row_format='%-10s %15s %8s %11s %13s %11s %7s %14s %13s %20s %14s\n'
# shellcheck disable=SC2059
printf "$row_format" program first_frame_ms check_s idle_cpu_% server_cpu_% peak_ws_MB \
  frames frame_mean_ms frame_max_ms first_frame_draw_ms later_mean_ms
# The tool is single-instance and the stand-ins' ports are shared: the whole
# run waits its turn with the end-to-end tests.
flock "$TOOL_LOCK" env KORU_FIGURES_INSIDE=1 KORU_FIGURES_WORK="$work" KORU_FIGURES_ORDER="$order" \
  IDLE_SECONDS="$IDLE_SECONDS" RUN_WAIT="$RUN_WAIT" WINEPREFIX="$WINEPREFIX" \
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$CLIENT_DIR" "$YARDSTICK" 2>"$work/inside.err" |
  sed -n 's/^FIGURES //p' > "$work/results" || true
[ -s "$work/results" ] || { cat "$work/inside.err" >&2; echo "windows figures: no runs" >&2; exit 1; }

# The first line of each program is its warm-up.
awk '!seen[$1]++ {next} {print}' "$work/results" > "$work/counted"
while read -r line; do
  # shellcheck disable=SC2086,SC2059
  printf "$row_format" $line
done < "$work/counted"

echo "medians:"
declare -A median
for program in tool yardstick; do
  row=()
  for col in $(seq 2 11); do
    m=$(column_median "$work/counted" "$program" "$col")
    row+=("$m")
    median[$program,$col]=$m
  done
  # shellcheck disable=SC2059
  printf "$row_format" "$program" "${row[@]}"
done

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b}'
}
echo "tool / yardstick: first frame $(ratio "${median[tool,2]}" "${median[yardstick,2]}")x" \
  "(goal at most 1.5), peak working set $(ratio "${median[tool,6]}" "${median[yardstick,6]}")x" \
  "(goal at most 1.5)"
echo "goals of the tool alone: frame_mean_ms at most 2, idle_cpu_% at most 2"
grep -v '^$' "$work/inside.err" | grep -v "^xvfb-run" >&2 || true
