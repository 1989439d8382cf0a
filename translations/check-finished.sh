#!/usr/bin/env bash
# Fails when a text marked for translation in the sources has no finished entry in a .ts file.
# Usage: check-finished.sh LUPDATE TS_FILE... -- SOURCE...
set -euo pipefail
lupdate=$1
shift
ts_files=()
while [ "$1" != -- ]; do
    ts_files+=("$1")
    shift
done
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for ts in "${ts_files[@]}"; do
    copy=$scratch/$(basename "$ts")
    cp "$ts" "$copy"
    "$lupdate" -silent -locations none -no-obsolete "$@" -ts "$copy"
    # An entry lupdate just added, or one nobody translated, is unfinished.
    unfinished=$(grep -c 'type="unfinished"' "$copy" || true)
    if [ "$unfinished" -ne 0 ]; then
        echo "$(basename "$ts"): $unfinished text(s) without a finished translation:" >&2
        grep -B2 'type="unfinished"' "$copy" | grep '<source>' >&2 || true
        status=1
    fi
done
exit "$status"
