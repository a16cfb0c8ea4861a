#!/usr/bin/env bash
# quarnel-sql against SQLite's own shell doing the same work, start-up included on both sides.
# Each figure is the median of ROUNDS runs of each side, the two sides' runs interleaved so that
# a change in the machine's load falls on both; the processor time (user + system, of all the
# threads) is the figure the targets hold for, the wall time is printed beside it, and the
# spread of the rounds ((slowest - fastest) / median) beside each. The build type of the binary,
# the load average before and after and the sizes run are printed too.
#  - a script of 10,000 single-row INSERTs with different literals (target <= 2x);
#  - a script of 5,000 such INSERTs and then 5,000 UPDATEs of one row each by its key (<= 3x);
#  - a script of 100,000 of them, once, with each side's peak memory (targets <= 2x), beside
#    the client's peak when it runs nothing and that of a program that only loads Qt Core;
#  - quarnel-sql's peak memory on 50 MB of comment lines before a query, over its peak on the
#    query alone (target <= 1.5: the client holds the statement being read, not the comments);
#  - quarnel-sql's own start-up: connect and run nothing (target < 50 ms), beside a program
#    that only loads Qt Core (bench_startup_floor), the floor under it (target <= 2.5x);
#  - a query of 1,000,000 rows to /dev/null (target <= 2x);
#  - an aggregate over those rows and a CREATE TABLE AS SELECT of half of them (<= 2x).
# The shell gets the same transaction boundaries as the engine (one transaction per script).
# Usage: bench/bench_cli.sh [QUARNEL_SQL] [ROWS] [ROUNDS]   (figures from an optimised build:
#   RelWithDebInfo or Release; ROUNDS 5 unless given). Without QUARNEL_SQL (or with "-") it builds
#   quarnel-sql and bench_startup_floor in the optimised tree of scripts/run.sh (build-run/, or
#   $QUARNEL_RUN_BUILD_DIR) and times those.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:--}"
if [ "$cli" = - ]; then
  source "$root/scripts/env.sh"
  QUARNEL_BUILD_DIR="${QUARNEL_RUN_BUILD_DIR:-$root/build-run}"
  quarnel_configure_run >/dev/null
  cmake --build "$QUARNEL_BUILD_DIR" -j "$QUARNEL_JOBS" --target quarnel-sql bench_startup_floor >/dev/null
  cli="$QUARNEL_BUILD_DIR/src/cli/quarnel-sql"
fi
rows="${2:-1000000}"
rounds="${3:-5}"
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (scripts/setup.sh bench installs it)" >&2; exit 2; }
[ -x "$cli" ] || { echo "no quarnel-sql at $cli" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QUARNEL_HOME="$work/home"
lite="$work/bench.sqlite"
q() { "$cli" system/bench@BENCH "$@"; }
s() { sqlite3 -batch "$lite" "$@"; }

# The build the binary comes from: the CMakeCache.txt of its build tree.
build_type() {
  local cache
  cache="$(cd "$(dirname "$1")/../.." && pwd)/CMakeCache.txt"
  [ -f "$cache" ] && sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache" | grep . || echo unknown
}
load() { cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown; }
echo "quarnel-sql: $cli, build $(build_type "$cli"); sqlite3 $(sqlite3 -version | cut -d' ' -f1)"
echo "load $(load) on $(nproc) cores; $rounds rounds of each side, interleaved; $rows rows for the queries"

# timed FILE CMD...: one run; appends its wall, user + system and nothing else, in milliseconds.
TIMEFORMAT='%3R %3U %3S'
timed() {
  local file=$1 t
  shift
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1 | tail -1)
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%d %d\n", a[1] * 1000, (a[2] + a[3]) * 1000 }' >>"$file"
}
# interleave QFILE SFILE QCMD... -- SCMD...: ROUNDS runs of each command, in turn.
interleave() {
  local qf=$1 sf=$2 qcmd=() scmd=()
  shift 2
  while [ "$1" != -- ]; do qcmd+=("$1"); shift; done
  shift
  scmd=("$@")
  : >"$qf"
  : >"$sf"
  for _ in $(seq "$rounds"); do
    timed "$qf" "${qcmd[@]}"
    timed "$sf" "${scmd[@]}"
  done
}
# median_spread FILE COLUMN: "median spread" of a column of a rounds file (1 wall, 2 processor).
median_spread() {
  sort -n -k"$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    m = v[int((NR + 1) / 2)]; printf "%d %.2f\n", m, (m > 0 ? (v[NR] - v[1]) / m : 0) }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.1f ms", a / 1000 }'; }
# compare WHAT TARGET QCMD... -- SCMD...: both sides' medians (processor and wall) and ratios.
compare() {
  local what=$1 target=$2 qc qcs qw qws sc scs sw sws
  shift 2
  interleave "$work/q.times" "$work/s.times" "$@"
  read -r qc qcs < <(median_spread "$work/q.times" 2)
  read -r qw qws < <(median_spread "$work/q.times" 1)
  read -r sc scs < <(median_spread "$work/s.times" 2)
  read -r sw sws < <(median_spread "$work/s.times" 1)
  printf '%-34s cpu: quarnel-sql %6d ms (spread %s)  sqlite3 %6d ms (spread %s)  ratio %5s (target <= %s)\n' \
    "$what" "$qc" "$qcs" "$sc" "$scs" "$(ratio "$qc" "$sc")" "$target"
  printf '%-34s wall: quarnel-sql %5d ms (spread %s)  sqlite3 %6d ms (spread %s)  ratio %5s\n' \
    "" "$qw" "$qws" "$sw" "$sws" "$(ratio "$qw" "$sw")"
}

echo 'SELECT 1 FROM dual;' | q >/dev/null # creates the database
s 'SELECT 1' >/dev/null

# 10,000 INSERTs, each with its own literals, as a load script writes them.
awk 'BEGIN {
  print "CREATE TABLE load_t (id NUMBER(10) PRIMARY KEY, email VARCHAR2(60), full_name VARCHAR2(60), amount NUMBER(12,2), created DATE);"
  for (i = 1; i <= 10000; i++)
    printf "INSERT INTO load_t (id, email, full_name, amount, created) VALUES (%d, '"'"'user.%d@example.com'"'"', '"'"'Name %d'"'"', %d.%d, TO_DATE('"'"'2024-%02d-%02d'"'"', '"'"'YYYY-MM-DD'"'"'));\n", i, i, i, i % 997, i % 100, i % 12 + 1, i % 28 + 1
  print "COMMIT;"
  print "DROP TABLE load_t PURGE;"
}' >"$work/load.sql"
awk 'BEGIN {
  print "CREATE TABLE load_t (id INTEGER PRIMARY KEY, email TEXT, full_name TEXT, amount NUMBER, created TEXT);"
  print "BEGIN;"
  for (i = 1; i <= 10000; i++)
    printf "INSERT INTO load_t (id, email, full_name, amount, created) VALUES (%d, '"'"'user.%d@example.com'"'"', '"'"'Name %d'"'"', %d.%d, '"'"'2024-%02d-%02d 00:00:00'"'"');\n", i, i, i, i % 997, i % 100, i % 12 + 1, i % 28 + 1
  print "COMMIT;"
  print "DROP TABLE load_t;"
}' >"$work/load.sqlite.sql"
compare "10,000 INSERTs" 2 q "$work/load.sql" -- s ".read $work/load.sqlite.sql"

# 5,000 INSERTs, then an UPDATE of each row by its key, each with its own literals.
awk 'BEGIN {
  print "CREATE TABLE upd_t (id NUMBER(10) PRIMARY KEY, email VARCHAR2(60), full_name VARCHAR2(60), amount NUMBER(12,2));"
  for (i = 1; i <= 5000; i++)
    printf "INSERT INTO upd_t (id, email, full_name, amount) VALUES (%d, '"'"'user.%d@example.com'"'"', '"'"'Name %d'"'"', %d.%d);\n", i, i, i, i % 997, i % 100
  for (i = 1; i <= 5000; i++)
    printf "UPDATE upd_t SET full_name = '"'"'Renamed %d'"'"', amount = %d.%d WHERE id = %d;\n", i, i % 991, i % 100, i
  print "COMMIT;"
  print "DROP TABLE upd_t PURGE;"
}' >"$work/update.sql"
awk 'BEGIN {
  print "CREATE TABLE upd_t (id INTEGER PRIMARY KEY, email TEXT, full_name TEXT, amount NUMBER);"
  print "BEGIN;"
  for (i = 1; i <= 5000; i++)
    printf "INSERT INTO upd_t (id, email, full_name, amount) VALUES (%d, '"'"'user.%d@example.com'"'"', '"'"'Name %d'"'"', %d.%d);\n", i, i, i, i % 997, i % 100
  for (i = 1; i <= 5000; i++)
    printf "UPDATE upd_t SET full_name = '"'"'Renamed %d'"'"', amount = %d.%d WHERE id = %d;\n", i, i % 991, i % 100, i
  print "COMMIT;"
  print "DROP TABLE upd_t;"
}' >"$work/update.sqlite.sql"
compare "5,000 INSERTs + 5,000 UPDATEs" 3 q "$work/update.sql" -- s ".read $work/update.sqlite.sql"

# One run of each side, in microseconds.
report() { # what quarnel sqlite target
  printf '%-34s quarnel-sql %10s  sqlite3 %10s  ratio %5s (target <= %s)\n' "$1" "$(ms "$2")" "$(ms "$3")" \
    "$(ratio "$2" "$3")" "$4"
}

# 100,000 INSERTs: time and peak memory (the largest resident set, from GNU time), whose
# ratio shows whether the client holds the script whole (target: memory <= 2x, time <= 2x).
peak() { # KB-VARIABLE MS-VARIABLE CMD...: peak resident kilobytes and milliseconds of one run
  local kb_var=$1 ms_var=$2 t0 t1
  shift 2
  t0=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null
  t1=$(date +%s%N)
  printf -v "$kb_var" '%d' "$(tail -1 "$work/peak")"
  printf -v "$ms_var" '%d' $(((t1 - t0) / 1000))
}
if [ -x /usr/bin/time ]; then
  sed 's/^\(INSERT INTO load_t .*VALUES (\)\([0-9]*\)/\1\2/' "$work/load.sql" >/dev/null
  awk 'BEGIN {
    print "CREATE TABLE big_load (id NUMBER(10) PRIMARY KEY, email VARCHAR2(60), full_name VARCHAR2(60), amount NUMBER(12,2));"
    for (i = 1; i <= 100000; i++)
      printf "INSERT INTO big_load (id, email, full_name, amount) VALUES (%d, '"'"'user.%d@example.com'"'"', '"'"'Name %d'"'"', %d.%d);\n", i, i, i, i % 997, i % 100
    print "COMMIT;"
    print "DROP TABLE big_load PURGE;"
  }' >"$work/big_load.sql"
  awk 'BEGIN {
    print "CREATE TABLE big_load (id INTEGER PRIMARY KEY, email TEXT, full_name TEXT, amount NUMBER);"
    print "BEGIN;"
    for (i = 1; i <= 100000; i++)
      printf "INSERT INTO big_load (id, email, full_name, amount) VALUES (%d, '"'"'user.%d@example.com'"'"', '"'"'Name %d'"'"', %d.%d);\n", i, i, i, i % 997, i % 100
    print "COMMIT;"
    print "DROP TABLE big_load;"
  }' >"$work/big_load.sqlite.sql"
  peak qkb qbig "$cli" system/bench@BENCH "$work/big_load.sql"
  peak skb sbig sqlite3 -batch "$lite" ".read $work/big_load.sqlite.sql"
  report "100,000 INSERTs, one run, wall" "$qbig" "$sbig" 2
  printf '%-34s quarnel-sql %7d KB  sqlite3 %7d KB  ratio %5s (target <= 2)\n' "100,000 INSERTs, peak memory" \
    "$qkb" "$skb" "$(ratio "$qkb" "$skb")"
  # What the peak is made of: the client before any statement, and a program that only loads
  # Qt Core (bench_startup_floor), whose libraries (ICU, GLib, ...) no change to the client
  # takes away; both over sqlite3's peak.
  peak ekb ems "$cli" system/bench@BENCH /dev/null
  printf '%-34s %7d KB  ratio %5s of the sqlite3 peak\n' "  of it: start-up, no statement" "$ekb" \
    "$(ratio "$ekb" "$skb")"
  floor="$(dirname "$cli")/../../bench/bench_startup_floor"
  if [ -x "$floor" ]; then
    peak fkb fms "$floor"
    printf '%-34s %7d KB  ratio %5s of the sqlite3 peak\n' "  of it: floor, Qt Core alone" "$fkb" \
      "$(ratio "$fkb" "$skb")"
  fi
  awk 'BEGIN { for (i = 1; i <= 1000000; i++) print "-- a comment line of a load script, fifty bytes long"
    print "SELECT 1 FROM dual;" }' >"$work/comments.sql"
  echo 'SELECT 1 FROM dual;' >"$work/plain.sql"
  peak ckb cms "$cli" system/bench@BENCH "$work/comments.sql"
  peak pkb pms "$cli" system/bench@BENCH "$work/plain.sql"
  printf '%-34s %7d KB  without them %7d KB  ratio %5s (target <= 1.5)\n' "50 MB of comments, peak memory" \
    "$ckb" "$pkb" "$(ratio "$ckb" "$pkb")"
fi

interleave "$work/q.times" "$work/s.times" q /dev/null -- s ''
read -r qstart qspread < <(median_spread "$work/q.times" 1)
read -r sstart sspread < <(median_spread "$work/s.times" 1)
printf '%-34s wall: quarnel-sql %5d ms (spread %s)  sqlite3 %6d ms (spread %s)  (target < 50 ms)\n' "start-up" \
  "$qstart" "$qspread" "$sstart" "$sspread"
# Loading Qt Core and its libraries alone: what no change to the client can take away.
floor="$(dirname "$cli")/../../bench/bench_startup_floor"
if [ -x "$floor" ]; then
  interleave "$work/q.times" "$work/f.times" q /dev/null -- "$floor"
  read -r qstart qspread < <(median_spread "$work/q.times" 1)
  read -r fstart fspread < <(median_spread "$work/f.times" 1)
  printf '%-34s wall: quarnel-sql %5d ms (spread %s)  floor %8d ms (spread %s)  ratio %5s (target <= 2.5)\n' \
    "start-up against Qt Core alone" "$qstart" "$qspread" "$fstart" "$fspread" "$(ratio "$qstart" "$fstart")"
fi

q >/dev/null <<SQL
CREATE TABLE big (id NUMBER(10), name VARCHAR2(30), amount NUMBER(12,2), created DATE);
INSERT INTO big SELECT LEVEL, 'name ' || LEVEL, MOD(LEVEL, 100000) / 100, DATE '2024-01-01' + MOD(LEVEL, 1000)
  FROM dual CONNECT BY LEVEL <= $rows;
COMMIT;
SQL
s >/dev/null <<SQL
CREATE TABLE big (id NUMBER, name TEXT, amount NUMBER, created TEXT);
WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < $rows)
INSERT INTO big SELECT x, 'name ' || x, (x % 100000) / 100.0, date('2024-01-01', '+' || (x % 1000) || ' days') || ' 00:00:00' FROM c;
SQL
query='SELECT id, name, amount, created FROM big'
echo "$query;" >"$work/query.sql"
compare "$rows rows to /dev/null" 2 q "$work/query.sql" -- s -cmd '.mode tabs' -cmd '.headers on' "$query"

echo "SELECT MOD(id, 100) k, COUNT(*), SUM(amount), MIN(name), MAX(created) FROM big GROUP BY MOD(id, 100);" >"$work/agg.sql"
compare "aggregate over $rows rows" 2 q "$work/agg.sql" -- \
  s -cmd '.mode tabs' "SELECT id % 100 k, COUNT(*), SUM(amount), MIN(name), MAX(created) FROM big GROUP BY id % 100"

printf 'CREATE TABLE half AS SELECT * FROM big WHERE MOD(id, 2) = 0;\nDROP TABLE half PURGE;\n' >"$work/ctas.sql"
compare "CTAS of $((rows / 2)) rows" 2 q "$work/ctas.sql" -- \
  s "CREATE TABLE half AS SELECT * FROM big WHERE id % 2 = 0; DROP TABLE half;"
echo "load $(load) at the end"
