#!/usr/bin/env bash
# Installs what is missing, builds the optimised program, and starts Quarnel.
# The program is built with optimisation (RelWithDebInfo) in a build folder of its own
# (build-run/, or $QUARNEL_RUN_BUILD_DIR), so the tests' Debug build in build/ stays as it is and
# each of the two rebuilds only what changed. A Debug build runs PL/SQL several times slower.
# Once built, build-run/src/quarnel starts the program again without this script.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

# Quarnel is a desktop program: without a graphical session it could not open its window, so
# that is said now rather than after the long first build. A platform named in QT_QPA_PLATFORM
# (offscreen, vnc, ...) stands in for one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "run: Quarnel opens a window; start this script from a desktop session (X11 or Wayland)." >&2
  exit 1
fi

bash "$QUARNEL_ROOT/scripts/setup.sh"
QUARNEL_BUILD_DIR="${QUARNEL_RUN_BUILD_DIR:-$QUARNEL_ROOT/build-run}"
if [ ! -x "$QUARNEL_BUILD_DIR/src/quarnel" ]; then
  echo "run: the first build compiles about 450 files, some 20 minutes of processor time (5 to 6 minutes on" \
    "four free cores; QUARNEL_JOBS=$QUARNEL_JOBS jobs now); later ones rebuild only what changed."
fi
quarnel_configure_run
cmake --build "$QUARNEL_BUILD_DIR" -j "$QUARNEL_JOBS" --target quarnel quarnel-sql
exec "$QUARNEL_BUILD_DIR/src/quarnel" "$@"
