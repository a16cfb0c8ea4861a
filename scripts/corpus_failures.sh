#!/usr/bin/env bash
# Runs the scripts of the corpus through quarnel-sql, each schema into a new database of its
# own, and prints a table of the engine errors (ORA- lines on standard error) per script.
# The sample schemas run in their install order as their own user (OE after HR, whose grants
# it needs); every other script runs alone as a user with the DBA role.
# Usage: scripts/corpus_failures.sh [QUARNEL_SQL] [CORPUS_DIR]
#   defaults: build/src/cli/quarnel-sql, the shared corpus next to the repository or tests/corpus.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$root/build/src/cli/quarnel-sql}"
corpus="${2:-}"
if [ -z "$corpus" ]; then
  corpus="$root/../shared/corpus"
  [ -d "$corpus" ] || corpus="$root/tests/corpus"
fi
corpus="$(cd "$corpus" && pwd)"
[ -x "$cli" ] || { echo "no quarnel-sql at $cli" >&2; exit 2; }
cli="$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export QUARNEL_HOME="$home"
schemas="$corpus/db-sample-schemas"
total=0

# sql SID USER/PASSWORD: runs standard input; errors of this setup are shown, not counted.
sql() { "$cli" "$2@$1" >/dev/null; }

# run SID USER/PASSWORD FILE LABEL
run() {
  local file="$3" label="$4" errors status
  if [ ! -f "$file" ]; then
    printf '%-12s %-70s %8s\n' "$label" "${file#"$corpus"/}" missing
    return
  fi
  # Scripts run from their own folder, as their install scripts expect.
  errors=$(
    cd "$(dirname "$file")" && timeout 900 "$cli" "$2@$1" "$file" 2>&1 >/dev/null </dev/null | grep -c '^ORA-'
    exit "${PIPESTATUS[0]}"
  )
  status=$?
  total=$((total + errors))
  if [ "$status" -gt 1 ]; then
    printf '%-12s %-70s %8d (quarnel-sql exit %d)\n' "$label" "${file#"$corpus"/}" "$errors" "$status"
  else
    printf '%-12s %-70s %8d\n' "$label" "${file#"$corpus"/}" "$errors"
  fi
}

user() { # SID NAME
  printf 'CREATE USER %s IDENTIFIED BY %s DEFAULT TABLESPACE users QUOTA UNLIMITED ON users;\nGRANT DBA TO %s;\n' \
    "$2" "$2" "$2" | sql "$1" system/manager
}

printf '%-12s %-70s %8s\n' schema script errors
user HR hr
for f in hr_create hr_populate hr_code; do run HR hr/hr "$schemas/human_resources/$f.sql" HR; done
user HR oe
for f in oe_cre oe_p_ja oe_views oc_cre coe_v3; do run HR oe/oe "$schemas/order_entry/$f.sql" OE; done
user CO co
for f in co_create co_populate; do run CO co/co "$schemas/customer_orders/$f.sql" CO; done
user SH sh
for f in sh_create sh_populate; do run SH sh/sh "$schemas/sales_history/$f.sql" SH; done

n=0
while IFS= read -r -d '' f; do
  case "${f#"$corpus"/}" in
  db-sample-schemas/human_resources/hr_create.sql | db-sample-schemas/human_resources/hr_populate.sql | \
    db-sample-schemas/human_resources/hr_code.sql | db-sample-schemas/order_entry/oe_cre.sql | \
    db-sample-schemas/order_entry/oe_p_ja.sql | db-sample-schemas/order_entry/oe_views.sql | \
    db-sample-schemas/order_entry/oc_cre.sql | db-sample-schemas/order_entry/coe_v3.sql | \
    db-sample-schemas/customer_orders/co_create.sql | db-sample-schemas/customer_orders/co_populate.sql | \
    db-sample-schemas/sales_history/sh_create.sql | db-sample-schemas/sales_history/sh_populate.sql)
    continue ;;
  esac
  n=$((n + 1))
  user "X$n" demo
  run "X$n" demo/demo "$f" other
done < <(find "$corpus" -name '*.sql' -print0 | sort -z)
printf '%-12s %-70s %8d\n' total '' "$total"
