#!/usr/bin/env bash
# Times the table reader as a whole process (build/table_load FILE) beside
# `wc -l FILE` on the same 16 MB table: alternating runs, median of several
# repetitions, once with the file in the page cache (warm) and once with the
# file's pages dropped before every run (fresh).
#
#   bench/table_load_vs_wc.sh [BUILD_DIR [REPETITIONS [TABLE_FILE]]]
#   TABLE_LOAD=/other/table_load bench/table_load_vs_wc.sh ...   (another build of the program)
#
# The "start" line times both programs on a table of one line: the part of
# each figure that is process start-up rather than reading (its GB/s column
# still divides the big table's size and means nothing).
#
# Without TABLE_FILE a 16 MB table shaped like the program's tables (GBK texts,
# padded, quoted and comment cells, CR LF line breaks) is written to a
# temporary folder. A file's pages are dropped with `dd iflag=nocache count=0`
# (posix_fadvise DONTNEED on the whole file), which needs no privileges and
# leaves the rest of the machine's cache alone.
set -euo pipefail

build_dir=${1:-build}
reps=${2:-11}
table=${3:-}
loader=${TABLE_LOAD:-$build_dir/table_load}
[[ -x $loader ]] || { echo "no $loader; build the target table_load first" >&2; exit 2; }

work=$(mktemp -d /tmp/koru_table_bench_XXXXXX)
trap 'rm -rf "$work"' EXIT
if [[ -z $table ]]; then
  table="$work/table.csv"
  # "测试文本" in GBK, as the program's tables hold it.
  perl -e '
    my $gbk = "\xb2\xe2\xca\xd4\xce\xc4\xb1\xbe";
    my $t = "id,name,msg,value,comment\r\n";
    for (my $r = 1; length($t) < 16 * 1024 * 1024; ++$r) {
      $t .= "$r,Ntc_Key_$r, $gbk line $r ,\"" . ($r * 7) . ",5\",// note\r\n";
    }
    print $t;' > "$table"
fi
sync "$table"
bytes=$(stat -c %s "$table")

drop_pages() { dd if="$1" iflag=nocache count=0 status=none; }

# Wall and CPU (user + system) time in milliseconds of one run of a command,
# output discarded; the shell's own fork for the capture is not timed.
TIMEFORMAT='%3R %3U %3S'
time_ms() {
  local r u s
  read -r r u s < <({ time "$@" > /dev/null 2>&1; } 2>&1)
  awk -v r="$r" -v u="$u" -v s="$s" 'BEGIN {printf "%.3f %.3f\n", r * 1000, (u + s) * 1000}'
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

gbps() { awk -v b="$bytes" -v ms="$1" 'BEGIN {printf "%.2f", (ms > 0 ? b / (ms * 1e6) : 0)}'; }

# One mode: alternating table_load / wc -l runs on a file, each preceded by
# the mode's preparation, then the medians of wall and CPU time.
run_mode() {
  local mode=$1 prep=$2 table=$3
  local -a load=() wc=()
  cat "$table" > /dev/null
  for ((i = 0; i < reps; ++i)); do
    # The order alternates too, so neither tool always runs first.
    if ((i % 2 == 0)); then
      $prep "$table"; load+=("$(time_ms "$loader" "$table")")
      $prep "$table"; wc+=("$(time_ms wc -l "$table")")
    else
      $prep "$table"; wc+=("$(time_ms wc -l "$table")")
      $prep "$table"; load+=("$(time_ms "$loader" "$table")")
    fi
  done
  local lw lc ww wcc
  lw=$(printf '%s\n' "${load[@]}" | cut -d' ' -f1 | median)
  lc=$(printf '%s\n' "${load[@]}" | cut -d' ' -f2 | median)
  ww=$(printf '%s\n' "${wc[@]}" | cut -d' ' -f1 | median)
  wcc=$(printf '%s\n' "${wc[@]}" | cut -d' ' -f2 | median)
  printf '%-5s wall: table_load %7.1f ms %5s GB/s, wc -l %7.1f ms %5s GB/s, ratio %s' \
    "$mode" "$lw" "$(gbps "$lw")" "$ww" "$(gbps "$ww")" \
    "$(awk -v a="$lw" -v b="$ww" 'BEGIN {printf "%.2f", a / b}')"
  printf ' | cpu: table_load %6.1f ms, wc -l %6.1f ms\n' "$lc" "$wcc"
}

no_prep() { :; }

rows=$("$loader" "$table")
echo "table $table: $bytes bytes, $rows rows; $reps runs each, medians"
run_mode warm no_prep "$table"
run_mode fresh drop_pages "$table"
# What each process costs before it reads anything: the same runs on a table
# of one line.
printf 'id,name\r\n' > "$work/one_line.csv"
run_mode start no_prep "$work/one_line.csv"
if command -v fincore > /dev/null; then
  drop_pages "$table"
  resident=$(fincore -n -b -o RES "$table" | tr -d ' ')
  [[ $resident == 0 ]] || echo "warning: dropping the pages left $resident bytes cached" >&2
fi
