#!/usr/bin/env bash
# Builds the engine's fuzz targets with clang and libFuzzer in a build folder of their own
# (build-fuzz/, or $QUARNEL_FUZZ_BUILD_DIR) and runs each for a bounded time, seeded with the
# statements of the script corpus. Inputs that crash are kept in <build>/artifacts/<target>/.
# Usage: scripts/fuzz.sh SECONDS [TARGET...]   (targets: fuzz_parser fuzz_translator fuzz_plsql_parser
#   fuzz_import_text fuzz_xlsx_reader fuzz_xls_reader; the last three are seeded with tests/transfer/data)
#   QUARNEL_FUZZ_PARALLEL=1 runs the targets at the same time instead of one after another.
#
# scripts/fuzz.sh tester SECONDS [SEED...] runs the engine tester (fuzz/tester) instead: one
#   process per seed (default: 1 to the number of cores), each for SECONDS, from a Release build
#   of its own (build-tester/). Findings are reduced into scripts under
#   <build>/findings/seed<N>/ that quarnel-sql runs; the exit status is 1 when there is one.
#   QUARNEL_TESTER_ONLY="grants and names" (a relation as the summary names it) runs that one only.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

if [ "${1:-}" = tester ]; then
  shift
  if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: $0 tester SECONDS [SEED...]" >&2
    exit 2
  fi
  seconds=$1
  shift
  seeds=("$@")
  [ ${#seeds[@]} -gt 0 ] || seeds=($(seq 1 "$(nproc)"))
  for seed in "${seeds[@]}"; do
    [[ "$seed" =~ ^[0-9]+$ ]] || { echo "fuzz: a seed is a number: $seed" >&2; exit 2; }
  done
  # The reference relation runs on a throwaway PostgreSQL cluster through libpq.
  bash "$QUARNEL_ROOT/scripts/setup.sh" tester
  build="${QUARNEL_TESTER_BUILD_DIR:-$QUARNEL_ROOT/build-tester}"
  cmake -S "$QUARNEL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_DEBUG_INFO=OFF \
    -DQUARNEL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$QUARNEL_JOBS" --target engine_tester
  status=0
  only=()
  [ -z "${QUARNEL_TESTER_ONLY:-}" ] || only=(--only "$QUARNEL_TESTER_ONLY")
  for seed in "${seeds[@]}"; do
    out="$build/findings/seed$seed"
    rm -rf "$out"
    "$build/fuzz/engine_tester" --seed "$seed" --seconds "$seconds" --out "$out" "${only[@]}" --verbose >"$build/tester-$seed.log" 2>&1 &
  done
  for seed in "${seeds[@]}"; do
    wait -n || status=1
  done
  for seed in "${seeds[@]}"; do
    grep -h '^engine_tester:' "$build/tester-$seed.log" || echo "seed $seed: no summary (see $build/tester-$seed.log)"
  done
  exit $status
fi

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_parser fuzz_translator fuzz_plsql_parser fuzz_import_text fuzz_xlsx_reader fuzz_xls_reader)

# clang and libFuzzer come from the distribution's packages, as everything else does.
bash "$QUARNEL_ROOT/scripts/setup.sh" fuzz

build="${QUARNEL_FUZZ_BUILD_DIR:-$QUARNEL_ROOT/build-fuzz}"
jobs="${QUARNEL_JOBS:-2}"
CC=clang CXX=clang++ cmake -S "$QUARNEL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DQUARNEL_FUZZ=ON -DQUARNEL_BUILD_TESTS=OFF -DQUARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Seeds: one file per statement of the corpus scripts (a statement ends at a ';' at the end
# of a line, a PL/SQL unit at a line of its own with '/'); client commands are left out.
corpus_dir="$QUARNEL_ROOT/../shared/corpus"
[ -d "$corpus_dir" ] || corpus_dir="$QUARNEL_ROOT/tests/corpus"
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
find "$corpus_dir" -name '*.sql' -print0 | sort -z | while IFS= read -r -d '' f; do
  awk -v out="$seeds" -v tag="$(basename "$f" .sql)" '
    function emit() { if (buf != "" && length(buf) <= 4096) { n++; printf "%s", buf > (out "/" tag "-" n ".sql"); close(out "/" tag "-" n ".sql") } buf = "" }
    BEGIN { buf = ""; n = 0 }
    { sub(/\r$/, "") }
    buf == "" && tolower($0) ~ /^[ \t]*(rem|remark|prompt|set|spool|connect|conn|define|undefine|whenever|exec|execute|show|pause|col|column|@|--|$)/ { next }
    $0 ~ /^[ \t]*\/[ \t]*$/ { emit(); next }
    { buf = buf $0 "\n" }
    $0 ~ /;[ \t]*$/ && tolower(buf) !~ /^[ \t]*(create([ \t]+or[ \t]+replace)?[ \t]+(procedure|function|package|trigger|type)|declare|begin)/ { emit() }
    END { emit() }' "$f"
done
echo "fuzz: $(find "$seeds" -type f | wc -l) seed statements from $corpus_dir"

run_one() {
  local target=$1
  local work="$build/corpus/$target" artifacts="$build/artifacts/$target" log="$build/$target.log"
  local target_seeds="$seeds"
  case "$target" in
    fuzz_import_text | fuzz_xlsx_reader | fuzz_xls_reader) target_seeds="$QUARNEL_ROOT/tests/transfer/data" ;;
  esac
  mkdir -p "$work" "$artifacts"
  # fork mode keeps going after a crash, so one run finds every fault it can reach.
  "$build/fuzz/$target" "$work" "$target_seeds" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -rss_limit_mb=4096 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$artifacts/" >"$log" 2>&1 || true
  local execs
  execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  echo "$target: ${execs:-0} executions in ${seconds}s, $(find "$artifacts" -type f | wc -l) faulty inputs in $artifacts (log: $log)"
}

if [ "${QUARNEL_FUZZ_PARALLEL:-0}" = 1 ]; then
  for t in "${targets[@]}"; do run_one "$t" & done
  wait
else
  for t in "${targets[@]}"; do run_one "$t"; done
fi
