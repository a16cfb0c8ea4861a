#!/usr/bin/env bash
# PL/SQL in the engine against PL/pgSQL in a PostgreSQL server doing the same work, each timed
# where it runs (the engine: bench_plsql_run's PL/SQL side, in a process and database of its own;
# PostgreSQL: the block's own clock), the median of RUNS runs of each:
#  - a cursor FOR loop inserting 100,000 rows one by one (aim <= 0.8);
#  - 100,000 x := s.NEXTVAL, s with CACHE 20 and with NOCACHE (CACHE 1 in PostgreSQL) (aim <= 3).
# The server is reached through psql with the usual PG* variables (PGHOST, PGPORT, PGUSER,
# PGDATABASE); the tables and sequences it makes begin with bench_plpgsql_ and are dropped after.
# Usage: bench/bench_plpgsql.sh [BENCH_PLSQL_RUN] [RUNS]   (figures from a Release build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="${1:-$root/build/bench/bench_plsql_run}"
runs="${2:-5}"
command -v psql >/dev/null || { echo "psql is missing (postgresql-client)" >&2; exit 2; }
[ -x "$bench" ] || { echo "no bench_plsql_run at $bench" >&2; exit 2; }
psql -XqAt -c 'SELECT 1' >/dev/null || { echo "no PostgreSQL server answers psql" >&2; exit 2; }

pg() { psql -XqAt -v ON_ERROR_STOP=1 "$@"; }
# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# A block's own time in milliseconds: it ends with RAISE NOTICE of it, which psql prints.
pg_block() { pg -c "$1" 2>&1 >/dev/null | sed -n 's/^NOTICE: *//p' | tail -1; }

pg <<'SQL'
SET client_min_messages = warning;
DROP TABLE IF EXISTS bench_plpgsql_words, bench_plpgsql_copy;
DROP SEQUENCE IF EXISTS bench_plpgsql_cached, bench_plpgsql_uncached;
CREATE TABLE bench_plpgsql_words (id numeric, w varchar(20));
INSERT INTO bench_plpgsql_words SELECT i, 'w' || i FROM generate_series(1, 100000) i;
CREATE TABLE bench_plpgsql_copy (id numeric, w varchar(20));
CREATE SEQUENCE bench_plpgsql_cached CACHE 20;
CREATE SEQUENCE bench_plpgsql_uncached;
SQL
trap 'pg -c "SET client_min_messages = warning; DROP TABLE IF EXISTS bench_plpgsql_words, bench_plpgsql_copy;
  DROP SEQUENCE IF EXISTS bench_plpgsql_cached, bench_plpgsql_uncached;" >/dev/null 2>&1' EXIT

loop_block='DO $$ DECLARE t0 timestamptz := clock_timestamp(); r record; BEGIN
  FOR r IN SELECT id, w FROM bench_plpgsql_words LOOP INSERT INTO bench_plpgsql_copy VALUES (r.id, r.w); END LOOP;
  RAISE NOTICE '"'"'%'"'"', extract(epoch FROM clock_timestamp() - t0) * 1000; END $$'
nextval_block() {
  printf '%s' 'DO $$ DECLARE t0 timestamptz := clock_timestamp(); x numeric; BEGIN
  FOR i IN 1..100000 LOOP x := nextval('"'$1'"'); END LOOP;
  RAISE NOTICE '"'"'%'"'"', extract(epoch FROM clock_timestamp() - t0) * 1000; END $$'
}

pg_loop=() pg_cached=() pg_uncached=() q_loop=() q_cached=() q_uncached=()
for _ in $(seq "$runs"); do
  pg -c 'TRUNCATE bench_plpgsql_copy' >/dev/null
  pg_loop+=("$(pg_block "$loop_block")")
  pg_cached+=("$(pg_block "$(nextval_block bench_plpgsql_cached)")")
  pg_uncached+=("$(pg_block "$(nextval_block bench_plpgsql_uncached)")")
  q_loop+=("$("$bench" b plsql | sed -n 's/^(b) PL\/SQL \([0-9.]*\) ms$/\1/p')")
  line="$("$bench" n plsql)"
  q_cached+=("$(sed -n 's/^(n) PL\/SQL CACHE 20 \([0-9.]*\) ms.*/\1/p' <<<"$line")")
  q_uncached+=("$(sed -n 's/.*NOCACHE \([0-9.]*\) ms$/\1/p' <<<"$line")")
done

report() { # what engine-values pg-values aim
  local q p
  q=$(printf '%s\n' $2 | median)
  p=$(printf '%s\n' $3 | median)
  printf '%-46s PL/SQL %9.1f ms  PL/pgSQL %9.1f ms  ratio %6s (aim <= %s)\n' "$1" "$q" "$p" "$(ratio "$q" "$p")" "$4"
}
report "cursor FOR loop inserting 100,000 rows" "${q_loop[*]}" "${pg_loop[*]}" 0.8
report "100,000 x := s.NEXTVAL, CACHE 20" "${q_cached[*]}" "${pg_cached[*]}" 3
report "100,000 x := s.NEXTVAL, NOCACHE" "${q_uncached[*]}" "${pg_uncached[*]}" 3
