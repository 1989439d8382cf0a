#!/usr/bin/env bash
# Start-up time of the window: from process start until its main window is mapped on the X
# server, median of 10, against an empty Qt main window measured the same way in the same run.
# Usage: bench/startup.sh [BUILD_DIR]   (default build/release; runs on Xvfb when no DISPLAY)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
for p in "$build/app/keldan" "$build/bench/minimal_window"; do
    [ -x "$p" ] || { echo "startup.sh: $p is not built" >&2; exit 1; }
done
keldan=$(realpath "$build/app/keldan")
minimal=$(realpath "$build/bench/minimal_window")
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

rounds=10
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds from the start of the program until a visible window of its own is mapped.
# xdotool's own --sync polls only twice a second, so the window is looked for every 2 ms.
time_to_window() {
    local program=$1 start pid now
    start=$(date +%s%N)
    (cd "$work" && exec "$program") >/dev/null 2>&1 &
    pid=$!
    local tries=0
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        sleep 0.002
        tries=$((tries + 1))
        [ "$tries" -lt 5000 ] || { echo "startup.sh: no window from $program" >&2; exit 1; }
    done
    now=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(((now - start) / 1000))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

time_to_window "$keldan" >/dev/null  # the first start fills the caches for both
k=() m=()
for i in $(seq "$rounds"); do  # interleaved, so a slow moment of the machine hits both
    k+=("$(time_to_window "$keldan")")
    m+=("$(time_to_window "$minimal")")
done
km=$(printf '%s\n' "${k[@]}" | median)
mm=$(printf '%s\n' "${m[@]}" | median)
awk -v k="$km" -v m="$mm" 'BEGIN {
    printf "keldan          %8.1f ms (median of 10)\n", k / 1000
    printf "minimal window  %8.1f ms (median of 10)\n", m / 1000
    printf "ratio           %8.2f (target at most 1.50)\n", k / m
}'
