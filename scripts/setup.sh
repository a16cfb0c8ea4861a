#!/usr/bin/env bash
# Installs the Debian packages Quarnel builds and tests with; does nothing when all are present.
# Usage: scripts/setup.sh [tester] [bench] [fuzz] [coverage]
#   tester: also PostgreSQL's server and libpq, which only the engine tester's reference relation
#           uses (scripts/test.sh, whose tests run it briefly, and scripts/fuzz.sh tester)
#   bench:  also the sqlite3 shell, the baseline of the client's benchmark (scripts/test.sh,
#           which builds the benchmarks)
#   fuzz:   also clang and its libFuzzer runtime, for scripts/fuzz.sh
#   coverage: also lcov (and binutils' c++filt), for scripts/coverage.sh
# The program alone (scripts/run.sh) needs neither.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkgconf ccache mold
  qt6-base-dev qt6-translations-l10n
  libqscintilla2-qt6-dev libxlsxwriter-dev libminizip-dev libsqlite3-dev libpcre2-dev qtkeychain-qt6-dev
  libfreexl-dev libfontconfig-dev
  fonts-ipafont-gothic adwaita-icon-theme
)
for extra in "$@"; do
  case "$extra" in
    tester) PACKAGES+=(postgresql libpq-dev) ;;
    bench) PACKAGES+=(sqlite3) ;;
    fuzz) PACKAGES+=(clang libclang-rt-dev) ;;
    coverage) PACKAGES+=(lcov binutils) ;;
    *)
      echo "usage: $0 [tester] [bench] [fuzz] [coverage]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
