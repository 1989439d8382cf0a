#!/usr/bin/env bash
# Start-up time of the window: from the fork of the process until the X server maps its main
# window (the MapNotify event, received by bench/time_to_map), median and fastest of 20, against
# an empty Qt main window measured the same way in the same run, the two interleaved.
# Usage: bench/startup.sh [BUILD_DIR] [OTHER_KELDAN]   (default build/release; runs on Xvfb when
# no DISPLAY). OTHER_KELDAN, an earlier build's keldan, is measured in the same rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
for p in "$build/app/keldan" "$build/bench/minimal_window" "$build/bench/time_to_map"; do
    [ -x "$p" ] || { echo "startup.sh: $p is not built" >&2; exit 1; }
done
keldan=$(realpath "$build/app/keldan")
minimal=$(realpath "$build/bench/minimal_window")
clock=$(realpath "$build/bench/time_to_map")
other=${2:+$(realpath "$2")}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

rounds=20
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Microseconds from the fork of the program until its window is mapped.
time_to_window() {
    (cd "$work" && "$clock" "$1" 2>/dev/null) || { echo "startup.sh: no window from $1" >&2; exit 1; }
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
fastest() {
    sort -n | head -1
}

time_to_window "$keldan" >/dev/null  # the first start fills the caches for all
k=() m=() o=()
for i in $(seq "$rounds"); do  # interleaved, so a slow moment of the machine hits all
    k+=("$(time_to_window "$keldan")")
    m+=("$(time_to_window "$minimal")")
    [ -z "$other" ] || o+=("$(time_to_window "$other")")
done
report() {
    local name=$1
    shift
    local med fast
    med=$(printf '%s\n' "$@" | median)
    fast=$(printf '%s\n' "$@" | fastest)
    awk -v n="$name" -v med="$med" -v fast="$fast" -v mm="$mm" -v mf="$mf" 'BEGIN {
        printf "%-16s median %7.1f ms  fastest %7.1f ms  ratio %5.2f / %5.2f\n", n, med / 1000,
            fast / 1000, med / mm, fast / mf
    }'
}
mm=$(printf '%s\n' "${m[@]}" | median)
mf=$(printf '%s\n' "${m[@]}" | fastest)
echo "$rounds rounds; ratios to the empty window, medians / fastest (target at most 1.30)"
report "minimal window" "${m[@]}"
report "keldan" "${k[@]}"
[ -z "$other" ] || report "other keldan" "${o[@]}"
