#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: an optimised build, and a
# build under AddressSanitizer and UndefinedBehaviorSanitizer. The window's end-to-end tests run
# on a virtual X display (xvfb-run), so no desktop is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# Every build here turns warnings into errors, so that no warning lands; the README's run command
# builds without that.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
# Once more in a decimal-comma locale: every test process runs in it (tests/support/TestMain.cpp).
LC_ALL=ru_RU.UTF-8 KELDAN_TEST_LOCALE=ru_RU.UTF-8 \
    ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DKELDAN_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build/asan -j "$jobs"
# The window's tests run on Qt and the X libraries; tests/lsan.supp names their own
# process-long allocations (library frames only).
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    ctest --test-dir build/asan --output-on-failure -j "$jobs"

# Fuzzing with libFuzzer under clang: each target for KELDAN_FUZZ_SECONDS (60 by default).
KELDAN_JOBS="$jobs" bash scripts/fuzz.sh "${KELDAN_FUZZ_SECONDS:-60}"

# The Debian package of the optimised build: lintian, then installed, run and removed.
bash scripts/package-test.sh build/release
