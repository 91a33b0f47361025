#!/usr/bin/env bash
# Builds the suite and runs every benchmark in build/bench/, printing their figures.
# Benchmarks that need PostgreSQL get a throwaway server on loopback through EMR_TEST_PG.
#   scripts/bench.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/build.sh" "$build"

# shellcheck source=scripts/pg-env.sh
source "$root/scripts/pg-env.sh"
export QT_QPA_PLATFORM=offscreen

failed=()
for bench in "$build"/bench/*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" || failed+=("$(basename "$bench")")
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "benchmarks failed: ${failed[*]}" >&2
  exit 1
fi
