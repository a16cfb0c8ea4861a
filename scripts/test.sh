#!/usr/bin/env bash
# Installs what is missing, builds from scratch if needed, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

# The tests run the engine tester briefly, its reference relation on PostgreSQL included, and
# the benchmarks built beside them compare the client with the sqlite3 shell.
bash "$QUARNEL_ROOT/scripts/setup.sh" tester bench
quarnel_configure
cmake --build "$QUARNEL_BUILD_DIR" -j "$QUARNEL_JOBS"
cd "$QUARNEL_BUILD_DIR"
ctest --output-on-failure -j "$QUARNEL_JOBS"
