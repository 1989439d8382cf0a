#!/usr/bin/env bash
# The start-up study by keys only: F3, F4, F6, F8 with every dialog confirmed as it opens, a
# graph chosen from its menu, then F2. The graph must show the red curve, and keldan.res must
# hold the same bytes as keldan-batch writes for the start-up study file.
# Usage: startup-study.sh KELDAN KELDAN_BATCH SOURCE_DIR
set -uo pipefail
keldan=$(realpath "$1") batch=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/e2e/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

e2e_start "$keldan"
[ "$(e2e_red_columns before.png)" -eq 0 ] || e2e_fail "a curve stands in the graph at start-up"
for k in F3 F4 F6 F8; do
    e2e_key_opens "$k"
    e2e_settle
done
[ "$(e2e_red_columns run.png)" -eq 0 ] || e2e_fail "the integration left a curve standing"
e2e_key "$(e2e_menu_key "&Графики")" Down Return  # the first graph the drive produces
red=$(e2e_red_columns graph.png)
eval "$(xdotool getwindowgeometry --shell "$E2E_MAIN")"
[ "$red" -ge $((WIDTH / 2)) ] || e2e_fail "the curve spans $red of $WIDTH columns"
e2e_key_opens F2
e2e_settle
e2e_exit

"$batch" --quiet --report batch.res "$source/examples/startup-study.json" ||
    e2e_fail "keldan-batch refused the start-up study"
[ -s keldan.res ] || e2e_fail "the window wrote no keldan.res"
cmp keldan.res batch.res || e2e_fail "keldan.res differs from keldan-batch's report"
echo "startup study: curve over $red columns, report identical ($(stat -c %s keldan.res) bytes)"
