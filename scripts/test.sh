#!/usr/bin/env bash
# Installs, builds, starts a throwaway PostgreSQL on loopback and runs every test with CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
bash "$root/scripts/build.sh" "$build"

# shellcheck source=scripts/pg-env.sh
source "$root/scripts/pg-env.sh"
export EMR_REQUIRE_PG=1
export QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
