#!/usr/bin/env bash
# A position design retried once, by keys: the quality factor first asked for is too high, the
# design warns and asks again, the second is met. The study the window then saves (Ctrl+S) must
# run in keldan-batch to the same keldan.res bytes as the window's F2 wrote, and opened in a new
# window (Ctrl+O) its answers stand in the dialogs: Enter alone repeats the study.
# Usage: retried-position-study.sh KELDAN KELDAN_BATCH SOURCE_DIR
set -uo pipefail
keldan=$(realpath "$1") batch=$(realpath "$2") source=$(realpath "$3")
. "$source/tests/e2e/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The studies opened last are kept here, not among the user's settings.
export XDG_CONFIG_HOME=$work/config

e2e_start "$keldan"

# Setup: the position loop on.
e2e_key_opens F3
e2e_key Left space
sleep 0.7  # the dialog takes the loop switches over on its half-second timer
e2e_key Return
e2e_settle

e2e_key_opens F4
e2e_key Return
e2e_settle

# Tuning: a P regulator for a quality factor of 250, more than a third of the speed loop's
# crossover: the design warns and opens its first dialog again; then 31.4.
e2e_key_opens F6
e2e_settle_until "$(e2e_text "Контур положения")"
e2e_key_opens Return
e2e_expect_top "$(e2e_text "Контур положения")"
e2e_type 250
e2e_key Return
e2e_expect_top "$(e2e_text "Внимание")"
e2e_key Return
e2e_expect_top "$(e2e_text "Контур положения")"
e2e_key_opens Return
e2e_expect_top "$(e2e_text "Контур положения")"
e2e_type 31.4
e2e_key Return
e2e_settle

e2e_key_opens F8
e2e_expect_top "$(e2e_text "Интегрирование")"
e2e_type 0.1
e2e_key Return
e2e_settle

e2e_key F2
e2e_settle

# Saved under a name typed into the file dialog.
e2e_key_opens ctrl+s
e2e_expect_top "$(e2e_text "Сохранить исследование")"
e2e_type "$work/retried.json"
e2e_key Return
e2e_settle
e2e_exit

[ -s retried.json ] || e2e_fail "the window saved no study"
grep -q '"attempts"' retried.json || e2e_fail "the saved study has no attempts: $(cat retried.json)"
[ -s keldan.res ] || e2e_fail "the window wrote no keldan.res"
"$batch" --quiet --report batch.res retried.json || e2e_fail "keldan-batch refused the study"
cmp keldan.res batch.res || e2e_fail "keldan.res differs from keldan-batch's report"

# A new window: the study opened, every dialog confirmed as it stands.
mv keldan.res first.res
e2e_start "$keldan"
e2e_key_opens ctrl+o
e2e_expect_top "$(e2e_text "Открыть исследование")"
e2e_type "$work/retried.json"
e2e_key Return
e2e_settle
for key in F6 F8; do
    e2e_key_opens "$key"
    e2e_settle
done
e2e_key F2
e2e_settle
# Saved again unchanged: the same file.
e2e_key_opens ctrl+s
e2e_type "$work/again.json"
e2e_key Return
e2e_settle
e2e_exit
cmp first.res keldan.res || e2e_fail "the opened study's answers did not repeat the study"
cmp retried.json again.json || e2e_fail "the study saved again differs: $(diff retried.json again.json)"
echo "retried position design: report identical ($(stat -c %s keldan.res) bytes), study saved again the same"
