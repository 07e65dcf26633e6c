#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo) and runs them all, then prints one line per measure,
#     ratio <name> <ours>/<yardstick> = <x.xx> (goal <= <g>)
# also written to build/bench-report.txt (the whole output to build/bench-log.txt). Ours and each yardstick run in
# turns, A B A B …, in one process on copies of the same file; a ratio is the median of LUMO_BENCH_ROUNDS rounds
# (5 unless set). Arguments are passed to every benchmark program.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMO_BUILD_DIR:-$top/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lumo-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$top")}"
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

benches=()
for source in "$top"/bench/bench_*.cpp; do
  benches+=("$(basename "$source" .cpp)")
done
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${benches[@]}" -j "$(nproc)"

log="$build/bench-log.txt"
report="$build/bench-report.txt"
: >"$log"
for bench in "${benches[@]}"; do
  echo "== $bench" | tee -a "$log"
  if ! "$build/bench/$bench" --benchmark_color=false "$@" 2>&1 | tee -a "$log"; then
    echo "== $bench failed" | tee -a "$log"
  fi
done

# a ratio line may follow a colour reset of the line before it
sed -e 's/\x1b\[[0-9;]*m//g' "$log" | grep '^ratio ' >"$report" || true
echo
echo "Ratios, ours against the yardstick (median of ${LUMO_BENCH_ROUNDS:-5} rounds in turns):"
cat "$report"
