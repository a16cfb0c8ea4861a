# Shared by the build scripts: ccache settings that let a fresh clone on the same
# machine reuse what an earlier build compiled, precompiled headers included.
QUARNEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$QUARNEL_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
QUARNEL_BUILD_DIR="${QUARNEL_BUILD_DIR:-$QUARNEL_ROOT/build}"
QUARNEL_JOBS="${QUARNEL_JOBS:-$(nproc)}"

quarnel_configure() {
  cmake -S "$QUARNEL_ROOT" -B "$QUARNEL_BUILD_DIR" -G Ninja -DQUARNEL_WERROR=ON \
    -DQUARNEL_DEBUG_INFO="${QUARNEL_DEBUG_INFO:-ON}" "$@"
}

# The optimised tree of scripts/run.sh (QUARNEL_BUILD_DIR set to it): no tests; the benchmarks
# are configured, not built, so that a bench that compares the program with a floor program
# (bench_gui_start.sh) builds both in one tree. A compiler warning that only an optimised build
# shows must not keep anyone from starting the program (the test build treats warnings as
# errors).
quarnel_configure_run() {
  quarnel_configure -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_BUILD_TESTS=OFF -DQUARNEL_BUILD_BENCH=ON \
    -DQUARNEL_WERROR=OFF
}
