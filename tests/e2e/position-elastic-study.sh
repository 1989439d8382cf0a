#!/usr/bin/env bash
# A study with a position loop designed by its dynamic error and an elastic load, by keys only:
# the loop switches worked with the arrow keys and Space, values typed into the parameters,
# the position design and the integration dialogs, then F2. keldan.res must hold the same bytes
# as keldan-batch writes for position-elastic.json, the same study as a file.
# Usage: position-elastic-study.sh KELDAN KELDAN_BATCH SOURCE_DIR
set -uo pipefail
keldan=$(realpath "$1") batch=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/e2e/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

e2e_start "$keldan"

# Setup: the focus starts on the position loop's pair; the elastic load is three pairs down.
e2e_key_opens F3
e2e_key Left space Tab Tab Tab Left space
sleep 0.7  # the dialog takes the loop switches over on its half-second timer
e2e_key Return
e2e_settle

# Parameters: Ra and, one field further, Te.
e2e_key_opens F4
e2e_expect_top "$(e2e_text "Ввод параметров")"
e2e_type 2.6
e2e_key Tab
e2e_type 0.018
e2e_key Return
e2e_settle

# Tuning: the position loop is designed by the allowed dynamic error, 0.01 rad.
e2e_key_opens F6
e2e_settle_until "$(e2e_text "Контур положения")"
e2e_key Down
e2e_key_opens Return
e2e_expect_top "$(e2e_text "Контур положения")"
e2e_type 0.01
e2e_key Return
e2e_settle

# Integration: 0.2 s by the fourth-order Runge-Kutta method.
e2e_key_opens F8
e2e_expect_top "$(e2e_text "Интегрирование")"
e2e_type 0.2
e2e_key Tab Tab Down Return
e2e_settle

e2e_key F2
e2e_settle
e2e_exit

"$batch" --quiet --report batch.res "$source/tests/e2e/position-elastic.json" ||
    e2e_fail "keldan-batch refused the study"
[ -s keldan.res ] || e2e_fail "the window wrote no keldan.res"
cmp keldan.res batch.res || e2e_fail "keldan.res differs from keldan-batch's report"
echo "position and elastic load study: report identical ($(stat -c %s keldan.res) bytes)"
