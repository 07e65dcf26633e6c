#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang-14, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ (or $LUMO_FUZZ_BUILD_DIR) and runs each for SECONDS (default 60), seeded from fuzz/corpus/<target>/.
# New inputs collect in the build folder's corpus, never in the repository; a crash or hang of this run is kept as
# build-fuzz/artifacts/<target>/crash-* or timeout-* (make it a regression test, and add it to the seeds).
# Prints executions, crashes and hangs per target; the status is 1 when any target failed.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    targets: framecodec translator tablescript xlsxreader inifile
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(framecodec translator tablescript xlsxreader inifile)
fi
build="${LUMO_FUZZ_BUILD_DIR:-$top/build-fuzz}"

"$top/scripts/install-deps.sh" --fuzz
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lumo-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$top")}"
export CCACHE_NOHASHDIR=1
CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_FUZZ=ON \
  -DLUMO_BUILD_TESTS=OFF -DLUMO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j "$(nproc)"

# leaks of Qt's caches at exit are not what is looked for; anything else stops the run
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
report=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  log="$build/fuzz_$target.log"
  echo "== fuzz_$target for ${seconds} s"
  status=0
  # the process workers run with a memory limit of their own; -timeout marks a unit taking longer as a hang
  "$build/fuzz/fuzz_$target" "$corpus" "$top/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  crashes=$(find "$artifacts" -name 'crash-*' -o -name 'oom-*' -o -name 'leak-*' | wc -l)
  hangs=$(find "$artifacts" -name 'timeout-*' -o -name 'slow-unit-*' | wc -l)
  report+=("$(printf '%-12s executions %-10s crashes %-3s hangs %-3s status %s' "$target" "${runs:-?}" "$crashes" "$hangs" "$status")")
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ] || [ "$hangs" -ne 0 ]; then
    failed=1
    tail -n 40 "$log"
  fi
done
echo
printf '%s\n' "${report[@]}"
exit "$failed"
