#!/usr/bin/env bash
# Configures and builds the suite into build/ (or the folder given), cached by ccache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
bash "$root/scripts/setup.sh"
# One compiler cache for every clone on this machine: paths are taken relative to the clone.
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=true
# CI (.ci/run sets EMR_WERROR=1) fails on any compiler warning; a build by hand only shows them.
werror=OFF
if [ "${EMR_WERROR:-0}" = 1 ]; then
  werror=ON
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMR_WERROR=$werror "$@"
elif ! grep -q "^EMR_WERROR:BOOL=$werror\$" "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DEMR_WERROR=$werror
fi
cmake --build "$build" --parallel "$(nproc)"
# With clang present the fuzz targets are part of the build: one that fails to build fails it.
if command -v clang++-14 >/dev/null 2>&1; then
  EMR_FUZZ_RUN=0 EMR_FUZZ_BUILD="$build-fuzz" bash "$root/scripts/fuzz.sh"
fi
