# Sourced by the figure scripts (bench/tool_figures.sh,
# bench/windows_figures.sh): the pieces both run the same way. Needs
# SOURCE_DIR and STANDINS (1: start the stand-ins) set by the script.

port_free() { ! (exec 3<> "/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The stand-ins of the operator's and the platform's servers on 127.0.0.1,
# serving the given client folder's own operator site, each in a process
# group of its own (in the array standins) so stopping it stops its server.
standins=()
start_standins() {  # client_dir
  standins=()
  [ "$STANDINS" = "1" ] || return 0
  if ! port_free 18080 || ! port_free 18081; then
    echo "note: ports 18080/18081 are taken; the tool talks to whatever listens there" >&2
    return 0
  fi
  for s in "$SOURCE_DIR"/assets/standins/*.sh; do
    [ -e "$s" ] || continue
    SOURCE_DIR="$SOURCE_DIR" CLIENT_DIR="$1" setsid bash "$s" >/dev/null 2>&1 &
    standins+=($!)
  done
  sleep 1
}
stop_standins() {
  for pgid in "${standins[@]:-}"; do
    [ -n "$pgid" ] && kill -TERM -- "-$pgid" 2>/dev/null || true
  done
  standins=()
  sleep 0.5
}

# The frame line a program writes when it closes (KORU_FRAME_TRACE frames=...)
# -> "frames mean_ms max_ms first_ms later_mean_ms", later_mean_ms the mean
# of the frames after the first; "-" for each figure the program did not
# write (a build whose line has no first_ms gives "- -" for the last two).
frame_figures() {  # stderr_file
  awk '/KORU_FRAME_TRACE frames=/ {
      for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%s %s %s", v["frames"], v["mean_ms"], v["max_ms"]
      if ("first_ms" in v) {
        later = v["frames"] > 1 ? (v["mean_ms"] * v["frames"] - v["first_ms"]) / (v["frames"] - 1) : 0
        printf " %.3f %.3f", v["first_ms"], later
      } else {
        printf " - -"
      }
      found = 1; exit }
    END { if (!found) printf "- - - - -" }' "$1"
}

# The median of one column over the rows of a results file whose first
# field is the given key, "-" fields left out; "-" when there is none.
column_median() {  # results_file key column
  awk -v k="$2" -v c="$3" '$1 == k && $c != "-" {print $c}' "$1" | sort -g |
    awk '{v[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'
}
