#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# The corpus in fuzz/corpus/<target> seeds every run; what a run learns stays in
# build/fuzz/corpus/<target>. A failure leaves its input in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(number_field study_file whole_study)
fi

cxx=$(command -v clang++-14 || command -v clang++)
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DKELDAN_FUZZ=ON -DKELDAN_UI=OFF -DKELDAN_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null
cmake --build build/fuzz -j "${KELDAN_JOBS:-4}" --target $(printf 'fuzz_%s ' "${targets[@]}")

mkdir -p build/fuzz/artifacts
status=0
for t in "${targets[@]}"; do
    mkdir -p "build/fuzz/corpus/$t"
    echo "== fuzz_$t for ${seconds} s"
    # -timeout: one input running longer than this is a hang; -rss_limit_mb: so is a leak.
    rc=0
    "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t-" \
        "build/fuzz/corpus/$t" "fuzz/corpus/$t" > "build/fuzz/$t.log" 2>&1 || rc=$?
    grep -E '^(Done|stat::number_of_executed_units|SUMMARY)|^(whole study|study file|number field):' \
        "build/fuzz/$t.log" || true
    if [ "$rc" -ne 0 ]; then
        tail -n 40 "build/fuzz/$t.log" >&2
        echo "fuzz_$t failed: see build/fuzz/$t.log and build/fuzz/artifacts/" >&2
        status=1
    fi
done
exit $status
