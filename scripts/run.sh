#!/usr/bin/env bash
# Installs what is missing, builds KELDAN and opens its window. Needs a display; with --xvfb it
# runs on a virtual one instead (nothing is seen, but the program runs and writes keldan.res).
set -euo pipefail
cd "$(dirname "$0")/.."
use_xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
    use_xvfb=1
    shift
fi
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)"
if [ "$use_xvfb" -eq 1 ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/release/app/keldan "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (DISPLAY is not set). Run it in a desktop session, or with" >&2
    echo "        --xvfb to run the window on a virtual display." >&2
    exit 1
fi
exec build/release/app/keldan "$@"
