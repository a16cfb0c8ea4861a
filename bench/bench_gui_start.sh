#!/usr/bin/env bash
# The program's cold start until its first window maps, beside a bare Qt window's
# (bench_window_floor), interleaved, on an X server of the script's own (Xvfb, no window
# manager). Each side's median of RUNS wall times and their ratio (target <= 2x).
# Usage: bench/bench_gui_start.sh [QUARNEL] [FLOOR] [RUNS]   (figures from an optimised build:
#   bash scripts/run.sh builds build-run/src/quarnel)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build-run/src/quarnel}"
floor="${2:-$root/build/bench/bench_window_floor}"
runs="${3:-7}"
for tool in Xvfb xev xwininfo stdbuf; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
[ -x "$floor" ] || { echo "no floor at $floor" >&2; exit 2; }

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

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

: >"$work/program" >"$work/floor"
for i in $(seq "$runs"); do
  rm -rf "$work/home"
  QUARNEL_HOME="$work/home" first_map "$program" >>"$work/program"
  first_map "$floor" >>"$work/floor"
done
p=$(median <"$work/program")
f=$(median <"$work/floor")
echo "cold start to the first window: program ${p} ms, bare Qt window ${f} ms, ratio $(awk "BEGIN {printf \"%.2f\", $p / ($f ? $f : 1)}") (target <= 2)"
