#!/usr/bin/env bash
# Installs what is missing, builds the optimised program, and starts Quarnel.
# The program is built with optimisation (RelWithDebInfo) in a build folder of its own
# (build-run/, or $QUARNEL_RUN_BUILD_DIR), so the tests' Debug build in build/ stays as it is and
# each of the two rebuilds only what changed. A Debug build runs PL/SQL several times slower.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$QUARNEL_ROOT/scripts/setup.sh"
QUARNEL_BUILD_DIR="${QUARNEL_RUN_BUILD_DIR:-$QUARNEL_ROOT/build-run}"
# No tests or benchmarks here; a compiler warning that only an optimised build shows must not
# keep anyone from starting the program (the test build treats warnings as errors).
quarnel_configure -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_TESTS=OFF -DQUARNEL_BUILD_BENCH=OFF \
  -DQUARNEL_WERROR=OFF
cmake --build "$QUARNEL_BUILD_DIR" -j "$QUARNEL_JOBS" --target quarnel quarnel-sql
exec "$QUARNEL_BUILD_DIR/src/quarnel" "$@"
