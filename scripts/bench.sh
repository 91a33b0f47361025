#!/usr/bin/env bash
# Builds the suite, runs every benchmark in build/bench/ and checks each figure against its target.
# Benchmarks that need PostgreSQL get a throwaway server on loopback through EMR_TEST_PG.
# Each figure is printed beside its target ("figure: NAME VALUE UNIT (target <= LIMIT) ok|OVER");
# at the end every figure over its target is listed again, and the script exits non-zero when one
# is over or a benchmark failed.
# The many-seat run (bench_seats) runs its quick form (1 and 50 seats on 20,000 records) unless
# EMR_BENCH_SEATS=300 asks for the full one (1, 50, 150 and 300 seats on 150,000 records); its server
# takes 700 connections (each seat holds two: the suite's database and the HIS link) and 1 GB of
# shared buffers.
#   scripts/bench.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/build.sh" "$build"

export EMR_PG_MAX_CONNECTIONS=${EMR_PG_MAX_CONNECTIONS:-700}
export EMR_PG_SHARED_BUFFERS=${EMR_PG_SHARED_BUFFERS:-1GB}
# shellcheck source=scripts/pg-env.sh
source "$root/scripts/pg-env.sh"
export QT_QPA_PLATFORM=offscreen

echo "benchmark run: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -srm)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
failed=()
over=()
figures=0
for bench in "$build"/bench/*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  name=$(basename "$bench")
  echo "== $name"
  output=$(mktemp)
  status=0
  "$bench" | tee "$output" || status=$?
  [ "$status" -eq 0 ] || failed+=("$name")
  figures=$((figures + $(grep -c '^figure: ' "$output" || true)))
  while IFS= read -r line; do
    over+=("$name: $line")
  done < <(grep '^figure: .* OVER$' "$output" || true)
  rm -f "$output"
done

echo "== $figures figures checked"
if [ ${#over[@]} -ne 0 ]; then
  echo "figures over their targets:"
  printf '  %s\n' "${over[@]}"
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "benchmarks failed: ${failed[*]}" >&2
fi
[ ${#over[@]} -eq 0 ] && [ ${#failed[@]} -eq 0 ]
