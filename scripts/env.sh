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
