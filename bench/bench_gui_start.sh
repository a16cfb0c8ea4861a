#!/usr/bin/env bash
# The program's cold start until its first window maps, beside a bare Qt window's
# (bench_window_floor), on an X server of the script's own (Xvfb, no window manager). The two
# alternate within each round and take turns going first. Prints the build type of each, the
# load average before and after, each side's median of RUNS wall times with the fastest, the
# slowest and their spread, and the ratio of the medians (target <= 2x).
# Usage: bench/bench_gui_start.sh [RUNS]   builds quarnel and bench_window_floor in the optimised
#          tree of scripts/run.sh (build-run/, or $QUARNEL_RUN_BUILD_DIR) and times them;
#        bench/bench_gui_start.sh RUNS QUARNEL FLOOR   times the two given, which must come from
#          builds of one type.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-9}"
if [ $# -ge 3 ]; then
  program="$2"
  floor="$3"
elif [ $# -le 1 ]; then
  source "$root/scripts/env.sh"
  QUARNEL_BUILD_DIR="${QUARNEL_RUN_BUILD_DIR:-$root/build-run}"
  quarnel_configure_run >/dev/null
  cmake --build "$QUARNEL_BUILD_DIR" -j "$QUARNEL_JOBS" --target quarnel bench_window_floor >/dev/null
  program="$QUARNEL_BUILD_DIR/src/quarnel"
  floor="$QUARNEL_BUILD_DIR/bench/bench_window_floor"
else
  echo "usage: $0 [RUNS [QUARNEL FLOOR]]" >&2
  exit 2
fi
for tool in Xvfb xev xwininfo stdbuf; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
[ -x "$floor" ] || { echo "no floor at $floor" >&2; exit 2; }

# build_type BINARY: the CMAKE_BUILD_TYPE of the CMake tree the binary lies in.
build_type() {
  local dir
  dir="$(cd "$(dirname "$1")" && pwd)"
  while [ "$dir" != / ]; do
    if [ -f "$dir/CMakeCache.txt" ]; then
      sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt" | grep . || echo "none"
      return
    fi
    dir="$(dirname "$dir")"
  done
  echo "unknown"
}
program_build="$(build_type "$program")"
floor_build="$(build_type "$floor")"
# A Debug program against an optimised floor (or the other way round) measures the compiler's
# work, not the start.
if [ "$program_build" != "$floor_build" ]; then
  echo "the program ($program_build) and the floor ($floor_build) come from builds of different types" >&2
  exit 2
fi
load() { awk '{print $1}' /proc/loadavg; }
echo "cold start to the first window: build $program_build (program and floor), load $(load) on $(nproc) cores, $runs rounds"
case "$program_build" in
  Release | RelWithDebInfo | MinSizeRel) ;;
  *) echo "  (not an optimised build: the figures are not the program's)" ;;
esac

work="$(mktemp -d)"
display=
for _ in $(seq 100); do
  n=$((90 + RANDOM % 100))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "no free display" >&2; exit 2; }
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 300); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
xwininfo -root >/dev/null 2>&1 || { echo "the X server on $display did not start" >&2; exit 2; }

# first_map CMD...: milliseconds from the start of CMD until a window maps on the root.
first_map() {
  local t0 t1 line pid
  coproc XEV { exec stdbuf -oL xev -root -event substructure; }
  sleep 0.5 # xev selects its events before the program starts
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  t1=
  # A loaded machine can start the program before xev listens: that run's map is
  # missed and the run is dropped rather than waited for.
  while IFS= read -r -t 30 line <&"${XEV[0]}"; do
    if [[ $line == MapNotify* ]]; then
      t1=$(date +%s%N)
      break
    fi
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  kill "$XEV_PID" 2>/dev/null; wait "$XEV_PID" 2>/dev/null || true
  if [ -n "$t1" ]; then echo $(((t1 - t0) / 1000000)); else echo "a run's map was missed" >&2; fi
}

program_round() {
  rm -rf "$work/home"
  QUARNEL_HOME="$work/home" first_map "$program" >>"$work/program"
}
floor_round() { first_map "$floor" >>"$work/floor"; }

: >"$work/program" >"$work/floor"
for i in $(seq "$runs"); do
  if [ $((i % 2)) -eq 1 ]; then
    program_round
    floor_round
  else
    floor_round
    program_round
  fi
done
[ -s "$work/program" ] && [ -s "$work/floor" ] || { echo "no run's map was seen" >&2; exit 1; }

# stats FILE: "median min max spread" of the times in FILE, spread = (max - min) / median.
stats() {
  sort -n "$1" | awk '{a[NR] = $1} END {m = a[int((NR + 1) / 2)]; printf "%d %d %d %.2f", m, a[1], a[NR], m ? (a[NR] - a[1]) / m : 0}'
}
read -r p pmin pmax pspread <<<"$(stats "$work/program")"
read -r f fmin fmax fspread <<<"$(stats "$work/floor")"
printf '  program         median %5d ms  (%d..%d ms, spread %s, %d rounds)\n' "$p" "$pmin" "$pmax" "$pspread" \
  "$(wc -l <"$work/program")"
printf '  bare Qt window  median %5d ms  (%d..%d ms, spread %s, %d rounds)\n' "$f" "$fmin" "$fmax" "$fspread" \
  "$(wc -l <"$work/floor")"
echo "  ratio $(awk "BEGIN {printf \"%.2f\", $p / ($f ? $f : 1)}") (target <= 2); load $(load) at the end"
