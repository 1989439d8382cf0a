#!/usr/bin/env bash
# The transient figures' cost in instructions, which a shared machine does not blur: each BM_Run_
# pair of the analysis benchmarks (a run watched by the figures, the same run unwatched) under
# callgrind, the instructions of one run from the integration's inclusive count and its calls,
# and their ratio. Needs valgrind (apt-get install valgrind) and the benchmarks built in the
# build directories given (default: the README's build and a Release one).
# Usage: observer-cost.sh [BUILD_DIR ...]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "observer-cost.sh: needs valgrind (apt-get install valgrind)" >&2; exit 2; }
[ $# -gt 0 ] || set -- build/release build/rel
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions of one run of benchmark $2 in build $1.
per_run() {
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$1/bench/keldan_bench" \
        --benchmark_filter="^$2\$" --benchmark_min_time=0.01 >/dev/null 2>&1
    callgrind_annotate --tree=caller --inclusive=yes "$out/cg" 2>/dev/null |
        awk '/< .*WithModelShape<keldan::IntegrateRowsObserved/ {
                 gsub(",", "", $1); n = $0; sub(/.*\(/, "", n); sub(/x\).*/, "", n);
                 ir += $1; calls += n }
             END { if (calls > 0) printf "%.0f\n", ir / calls }'
}

for dir in "$@"; do
    echo "== $dir ($(grep -m1 '^CMAKE_BUILD_TYPE' "$dir/CMakeCache.txt" | cut -d= -f2))"
    for run in Trapezoid RungeKutta4 LimitedElastic_Trapezoid LimitedElastic_RungeKutta4; do
        plain=$(per_run "$dir" "BM_Run_${run}_Unobserved")
        watched=$(per_run "$dir" "BM_Run_${run}_Figures")
        awk -v r="$run" -v a="$plain" -v b="$watched" \
            'BEGIN { printf "%-28s %10d -> %10d instructions per run  %+.1f %%\n", r, a, b,
                     100 * (b - a) / a }'
    done
done
