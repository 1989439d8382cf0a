#!/usr/bin/env bash
# Installs what is missing, builds KELDAN and runs it. Until the window lands this runs the
# start-up study in batch and prints its explanations; the report goes to ./keldan.res.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)"
if [ -x build/release/batch/keldan-batch ]; then
    exec build/release/batch/keldan-batch examples/startup-study.json "$@"
fi
exec build/release/tests/model_tests "$@"
