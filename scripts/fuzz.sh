#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs each for a bounded time.
#   EMR_FUZZ_SECONDS   seconds per target (default 60)
#   EMR_FUZZ_BUILD     build folder (default build-fuzz)
#   EMR_FUZZ_RUN       0 builds the targets without running them (scripts/build.sh does so)
# Fails when a target crashes, times out or any sanitizer reports an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${EMR_FUZZ_BUILD:-$root/build-fuzz}
seconds=${EMR_FUZZ_SECONDS:-60}
run=${EMR_FUZZ_RUN:-1}
[ "$run" = 0 ] || bash "$root/scripts/setup.sh"
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=true

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMR_FUZZ=ON
elif ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  echo "$build was configured with another compiler; remove it or set EMR_FUZZ_BUILD to a new folder" >&2
  exit 1
else
  cmake -DEMR_FUZZ=ON "$build" >/dev/null
fi

# Every executable the build puts into fuzz/ is a target.
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's|^fuzz/\([^/:]*\): CXX_EXECUTABLE_LINKER.*|\1|p' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets" >&2
  exit 1
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
if [ "$run" = 0 ]; then
  echo "fuzz targets built: ${targets[*]}"
  exit 0
fi

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for target in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$target
  artifacts=$build/fuzz-artifacts/$target
  log=$build/fuzz-logs/$target.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  # Seeds kept beside the sources: fuzz/<area>/corpus/<target>/.
  seeds=()
  for dir in "$root"/fuzz/*/corpus/"$target"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  echo "== $target: ${seconds} s"
  status=0
  "$build/fuzz/$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ] || grep -qE 'runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer|==ERROR:' "$log"; then
    echo "FAILED: $target (exit $status), see $log and $artifacts" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units|^Done ' "$log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
echo "all fuzz targets passed"
