#!/usr/bin/env bash
# Measures how much of the engine the engine tester (fuzz/tester) reaches.
# Usage: scripts/coverage.sh tester SECONDS [SEED...]
#   Builds the engine and the tester with gcc's coverage counters (-O1, so lines still map to
#   the source) in a build folder of its own (build-coverage/, or $QUARNEL_COVERAGE_BUILD_DIR),
#   clears the counters, runs one tester process per seed (default: 1 to the number of cores),
#   each for SECONDS, and prints line and function coverage for each folder of src/engine/ and
#   the functions never entered. Only the tester runs in that build, so the figures count what
#   the tester reaches, never what the tests do.
#   Written to <build>/coverage/: summary.txt (the table), never-entered-<folder>.txt
#   (demangled name, file:line), tester.info (lcov's data) and the tester's logs.
#   QUARNEL_TESTER_ONLY="built-in functions" (a relation as the summary names it) runs that one only.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

usage() {
  echo "usage: $0 tester SECONDS [SEED...]" >&2
  exit 2
}
[ "${1:-}" = tester ] || usage
shift
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then usage; fi
seconds=$1
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=($(seq 1 "$(nproc)"))
for seed in "${seeds[@]}"; do
  [[ "$seed" =~ ^[0-9]+$ ]] || { echo "coverage: a seed is a number: $seed" >&2; exit 2; }
done

# PostgreSQL for the tester's reference relation, lcov and c++filt for the report.
bash "$QUARNEL_ROOT/scripts/setup.sh" tester coverage

build="${QUARNEL_COVERAGE_BUILD_DIR:-$QUARNEL_ROOT/build-coverage}"
# Objects built with counters are of no use to any other build, and a cached object would name
# the folder of whichever worktree compiled it first in its notes.
export CCACHE_DISABLE=1
cmake -S "$QUARNEL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DQUARNEL_DEBUG_INFO=OFF \
  -DCMAKE_CXX_FLAGS="-O1 --coverage -fprofile-abs-path" -DCMAKE_EXE_LINKER_FLAGS=--coverage \
  -DCMAKE_SHARED_LINKER_FLAGS=--coverage -DCMAKE_MODULE_LINKER_FLAGS=--coverage \
  -DQUARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$QUARNEL_JOBS" --target engine_tester

report="$build/coverage"
rm -rf "$report"
mkdir -p "$report"
# Counters of an earlier run would add to this one's.
find "$build" -name '*.gcda' -delete

only=()
[ -z "${QUARNEL_TESTER_ONLY:-}" ] || only=(--only "$QUARNEL_TESTER_ONLY")
for seed in "${seeds[@]}"; do
  "$build/fuzz/engine_tester" --seed "$seed" --seconds "$seconds" --out "$report/findings/seed$seed" \
    "${only[@]}" --verbose >"$report/tester-$seed.log" 2>&1 &
done
# A finding does not spoil the figures; a process that dies does not write its counters.
for seed in "${seeds[@]}"; do
  wait -n || true
done
for seed in "${seeds[@]}"; do
  grep -h '^engine_tester:' "$report/tester-$seed.log" || echo "seed $seed: no summary, its counters may be lost (see $report/tester-$seed.log)"
done

lcov --quiet --capture --directory "$build" --output-file "$report/all.info" \
  --rc lcov_branch_coverage=0 >"$report/lcov.log" 2>&1 || {
  cat "$report/lcov.log" >&2
  exit 1
}
lcov --quiet --extract "$report/all.info" "$QUARNEL_ROOT/src/engine/*" --output-file "$report/tester.info" \
  --rc lcov_branch_coverage=0 >>"$report/lcov.log" 2>&1
rm -f "$report/all.info"

python3 - "$report/tester.info" "$QUARNEL_ROOT/src/engine/" "$report" <<'EOF'
import os, subprocess, sys

info, root, out = sys.argv[1], sys.argv[2], sys.argv[3]
folders = {}  # folder -> dict(lf, lh, ff, fh, missed=[(file, line, mangled)])

def folder_of(path):
    rel = os.path.relpath(path, root)
    return rel.split(os.sep)[0] + "/" if os.sep in rel else "(top)"

sf = None
fn_line = {}
fn_count = {}
lines = {}
def flush():
    if sf is None:
        return
    f = folders.setdefault(folder_of(sf), {"lf": 0, "lh": 0, "ff": 0, "fh": 0, "missed": []})
    f["lf"] += len(lines)
    f["lh"] += sum(1 for c in lines.values() if c > 0)
    for name, line in fn_line.items():
        # Static initialisers run when the library loads; they are not the engine's own code.
        if name.startswith("_GLOBAL__"):
            continue
        f["ff"] += 1
        if fn_count.get(name, 0) > 0:
            f["fh"] += 1
        else:
            f["missed"].append((os.path.relpath(sf, root), line, name))

with open(info) as fh:
    for raw in fh:
        raw = raw.rstrip("\n")
        key, _, val = raw.partition(":")
        if key == "SF":
            sf, fn_line, fn_count, lines = val, {}, {}, {}
        elif key == "FN":
            line, name = val.split(",", 1)
            fn_line.setdefault(name, int(line))
        elif key == "FNDA":
            count, name = val.split(",", 1)
            fn_count[name] = fn_count.get(name, 0) + int(count)
        elif key == "DA":
            parts = val.split(",")
            line, count = int(parts[0]), int(parts[1])
            lines[line] = max(lines.get(line, 0), count)
        elif raw == "end_of_record":
            flush()
            sf = None

names = sorted({m[2] for f in folders.values() for m in f["missed"]})
demangled = dict(zip(names, subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                                           text=True, check=True).stdout.split("\n"))) if names else {}

def pct(hit, found):
    return f"{100.0 * hit / found:5.1f} %" if found else "    - "

order = sorted(folders, key=lambda k: (k == "(top)", k))
for k in order:
    missed = sorted(folders[k]["missed"], key=lambda m: (m[0], m[1]))
    tag = "top" if k == "(top)" else k.rstrip("/")
    with open(os.path.join(out, f"never-entered-{tag}.txt"), "w") as fh:
        for path, line, name in missed:
            fh.write(f"{path}:{line}\t{demangled.get(name, name)}\n")
    if missed:
        print(f"\nnever entered in {k} ({len(missed)}):")
        for path, line, name in missed:
            text = demangled.get(name, name)
            # Long template arguments say little at a glance; the file keeps them whole.
            if len(text) > 110:
                text = text[:107] + "..."
            print(f"  {path}:{line}  {text}")

rows = [f"{'folder':<12} {'lines':>7} {'':>15} {'functions':>9} {'':>13} {'never entered':>13}"]
tot = {"lf": 0, "lh": 0, "ff": 0, "fh": 0, "n": 0}
for k in order:
    f = folders[k]
    n = len(f["missed"])
    rows.append(f"{k:<12} {pct(f['lh'], f['lf'])} {f['lh']:>6}/{f['lf']:<6} {pct(f['fh'], f['ff'])}"
                f" {f['fh']:>5}/{f['ff']:<5} {n:>13}")
    for key in ("lf", "lh", "ff", "fh"):
        tot[key] += f[key]
    tot["n"] += n
rows.append(f"{'engine':<12} {pct(tot['lh'], tot['lf'])} {tot['lh']:>6}/{tot['lf']:<6} {pct(tot['fh'], tot['ff'])}"
            f" {tot['fh']:>5}/{tot['ff']:<5} {tot['n']:>13}")
table = "\n".join(rows) + "\n"
with open(os.path.join(out, "summary.txt"), "w") as fh:
    fh.write(table)
print("\n" + table, end="")
EOF
echo "coverage: lists of functions never entered and the table are in $report/"
