#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quarnel.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$QUARNEL_ROOT/scripts/setup.sh"
quarnel_configure
cmake --build "$QUARNEL_BUILD_DIR" -j "$QUARNEL_JOBS" --target quarnel
exec "$QUARNEL_BUILD_DIR/src/quarnel" "$@"
