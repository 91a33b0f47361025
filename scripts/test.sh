#!/usr/bin/env bash
# Installs, builds, starts a throwaway PostgreSQL on loopback and runs every test with CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
bash "$root/scripts/build.sh" "$build"

pgdir=$(mktemp -d /tmp/emr-pg.XXXXXX)
chmod 755 "$pgdir"
trap 'bash "$root/scripts/pg.sh" stop "$pgdir"' EXIT
EMR_TEST_PG=$(bash "$root/scripts/pg.sh" start "$pgdir")
export EMR_TEST_PG
export EMR_REQUIRE_PG=1
export QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
