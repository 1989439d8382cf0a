#!/usr/bin/env bash
# Builds the benchmarks in the build type the README's commands use (RelWithDebInfo) and in
# Release, each in its own build directory, and runs them: medians of 10 repetitions, each
# comparison (ours, Odeint, the latency floor of a step) inside one run of one binary.
# Extra arguments go to the benchmark binary, e.g. --benchmark_filter=Startup. On a busy machine
# KELDAN_BENCH_CPU=N pins the runs to CPU N. KELDAN_BASELINE=DIR names a checkout of an earlier
# commit built in DIR/build/relwithdebinfo and DIR/build/release: its keldan-batch then runs
# beside ours (BM_BatchStudies_Today), and the repetitions of all benchmarks are interleaved.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=${KELDAN_BENCH_JOBS:-$(nproc)}
for type in RelWithDebInfo Release; do
    dir="build/bench-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DKELDAN_UI=OFF -DKELDAN_BENCH=ON >/dev/null
    cmake --build "$dir" -j "$jobs" --target keldan_bench keldan-batch >/dev/null
done
for type in RelWithDebInfo Release; do
    dir="build/bench-$(echo "$type" | tr '[:upper:]' '[:lower:]')"
    echo "==== $type"
    lower=$(echo "$type" | tr '[:upper:]' '[:lower:]')
    baseline=${KELDAN_BASELINE:+$KELDAN_BASELINE/build/$lower/batch/keldan-batch}
    KELDAN_BASELINE_BATCH=$baseline ${KELDAN_BENCH_CPU:+taskset -c "$KELDAN_BENCH_CPU"} \
        "$dir/bench/keldan_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
        --benchmark_display_aggregates_only=true \
        ${KELDAN_BASELINE:+--benchmark_enable_random_interleaving=true} "$@" 2>&1 |
        grep -v '_mean\|_stddev\|_cv'
done
