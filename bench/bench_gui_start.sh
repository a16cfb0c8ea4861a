#!/usr/bin/env bash
# The program's cold start until its first window maps, beside a bare Qt window's
# (bench_window_floor), on an X server of the script's own (Xvfb, no window manager). The two
# alternate within each round and take turns going first. Prints the build type of the two, the
# load average before and after, each side's median of RUNS wall times with the fastest, the
# slowest and their spread, the same of the processor time each had had when it asked for its
# first map (bench_map_probe, preloaded into both; it stays steady on a loaded machine), and the
# ratios of the medians (target <= 2x on the wall time). With valgrind installed it also counts,
# once each under callgrind, the instructions each runs until it asks for its first map (the
# probe ends the process there), and how many of them the dynamic linker's start ran: counts do
# not move with the machine's load. QUARNEL_BENCH_INSTRUCTIONS=0 leaves them out.
# Usage: bench/bench_gui_start.sh [RUNS]   builds quarnel and bench_window_floor in the optimised
#          tree of scripts/run.sh (build-run/, or $QUARNEL_RUN_BUILD_DIR) and times them;
#        bench/bench_gui_start.sh RUNS QUARNEL FLOOR   times the two given, which must come from
#          builds of one type (the processor times need libbench_map_probe.so beside FLOOR).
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
  cmake --build "$QUARNEL_BUILD_DIR" -j "$QUARNEL_JOBS" --target quarnel bench_window_floor bench_map_probe >/dev/null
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

probe="$(cd "$(dirname "$floor")" && pwd)/libbench_map_probe.so"
[ -f "$probe" ] || probe=

# first_map CMD...: "WALL CPU", the milliseconds from the start of CMD until a window maps on the
# root and the processor time CMD had had when it asked for the map (0 without the probe).
first_map() {
  local t0 t1 line pid cpu
  coproc XEV { exec stdbuf -oL xev -root -event substructure; }
  sleep 0.5 # xev selects its events before the program starts
  rm -f "$work/probe"
  t0=$(date +%s%N)
  QUARNEL_MAP_PROBE="$work/probe" LD_PRELOAD="$probe" "$@" >/dev/null 2>&1 &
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
  cpu=$(head -n 1 "$work/probe" 2>/dev/null || echo 0)
  kill "$XEV_PID" 2>/dev/null; wait "$XEV_PID" 2>/dev/null || true
  if [ -n "$t1" ]; then echo "$(((t1 - t0) / 1000000)) $cpu"; else echo "a run's map was missed" >&2; fi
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

# stats FILE COLUMN: "median min max spread" of that column of FILE, spread = (max - min) / median.
stats() {
  awk -v c="$2" '{print $c}' "$1" | sort -n |
    awk '{a[NR] = $1} END {m = a[int((NR + 1) / 2)]; printf "%.1f %.1f %.1f %.2f", m, a[1], a[NR], m ? (a[NR] - a[1]) / m : 0}'
}
line() { # what file column unit
  local m lo hi spread
  read -r m lo hi spread <<<"$(stats "$2" "$3")"
  printf '  %-15s median %6s ms  (%s..%s ms, spread %s, %d rounds)\n' "$1" "$m" "$lo" "$hi" "$spread" "$(wc -l <"$2")"
  echo "$m" >"$2.median$3"
}
ratio() { awk -v a="$(cat "$1")" -v b="$(cat "$2")" 'BEGIN {printf "%.2f", a / (b ? b : 1)}'; }
echo " wall time from the start to the first map"
line program "$work/program" 1
line "bare Qt window" "$work/floor" 1
if [ -n "$probe" ]; then
  echo " processor time by the first map request"
  line program "$work/program" 2
  line "bare Qt window" "$work/floor" 2
fi
echo "  ratio $(ratio "$work/program.median1" "$work/floor.median1") (target <= 2)," \
  "processor time $(ratio "$work/program.median2" "$work/floor.median2"); load $(load) at the end"

# instructions NAME CMD...: "TOTAL LOADER", the instructions CMD ran until its first map request
# and those of them in the dynamic linker's start (loading and binding the libraries).
instructions() {
  local name="$1" out
  shift
  out="$work/callgrind.$name"
  QUARNEL_MAP_PROBE_EXIT=1 LD_PRELOAD="$probe" timeout 300 valgrind --tool=callgrind --callgrind-out-file="$out" "$@" \
    >/dev/null 2>&1 || true
  [ -s "$out" ] || return 0
  local total loader
  total=$(sed -n 's/^summary: *//p' "$out" | head -n 1)
  loader=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null |
    awk '/rtld.c:_dl_start /{gsub(",", "", $1); print $1; exit}')
  echo "${total:-0} ${loader:-0}"
}
if [ "${QUARNEL_BENCH_INSTRUCTIONS:-1}" != 0 ] && [ -n "$probe" ] && command -v valgrind >/dev/null &&
  command -v callgrind_annotate >/dev/null; then
  rm -rf "$work/home"
  read -r p_total p_loader <<<"$(QUARNEL_HOME="$work/home" instructions program "$program")"
  read -r f_total f_loader <<<"$(instructions floor "$floor")"
  if [ -n "${p_total:-}" ] && [ -n "${f_total:-}" ] && [ "$f_total" -gt 0 ]; then
    echo " instructions until the first map request (callgrind, one run each)"
    printf '  %-15s %12s  (dynamic linker %s)\n' program "$p_total" "$p_loader"
    printf '  %-15s %12s  (dynamic linker %s)\n' "bare Qt window" "$f_total" "$f_loader"
    echo "  ratio $(awk -v a="$p_total" -v b="$f_total" 'BEGIN {printf "%.2f", a / b}')"
  fi
fi
