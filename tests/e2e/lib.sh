# Drives the real keldan window on an X display with xdotool, as a person at the keyboard would.
# Sourced by the end-to-end studies; they run under xvfb-run. There is no window manager, so
# each key first gives the input focus to the program's topmost window.
#
# E2E_LANGUAGE=en runs the study in the English window: the same keys, the captions and the
# menus' accelerators read in English (e2e_text, e2e_menu_key), the same results file.

E2E_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# A caption (its Russian text) as the window shows it in the study's language.
e2e_text() {
    python3 "$E2E_SOURCE/tests/e2e/texts.py" "${E2E_LANGUAGE:-ru}" "$E2E_SOURCE" text "$1"
}

# The key that opens a menu of the bar, from its title (its Russian text, "&Графики").
e2e_menu_key() {
    python3 "$E2E_SOURCE/tests/e2e/texts.py" "${E2E_LANGUAGE:-ru}" "$E2E_SOURCE" key "$1"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    [ -n "${E2E_PID:-}" ] && kill "$E2E_PID" 2>/dev/null
    exit 1
}

# Starts keldan ($1) in the current directory and waits for its main window. Only the program
# gets the study's locale (xdotool matches the captions in UTF-8 whatever it is), and its settings
# are kept in the current directory, so that a language chosen in a user's window is not read.
e2e_start() {
    local lang=C.UTF-8  # no language named: the window speaks Russian
    [ "${E2E_LANGUAGE:-ru}" = en ] && lang=en_US.UTF-8
    env -u LC_ALL -u LC_MESSAGES LANG="$lang" XDG_CONFIG_HOME="$PWD/config" \
        "$1" >keldan.out 2>&1 &
    E2E_PID=$!
    local n title
    # The main window's caption, the program's title, exactly (the help window's holds it too).
    title=$(e2e_text "Программный комплекс 'Келдан'" | sed 's/[][\.*^$(){}+?|]/\\&/g')
    for n in $(seq 200); do
        E2E_MAIN=$(xdotool search --all --onlyvisible --pid "$E2E_PID" --name "^$title\$" 2>/dev/null |
                   head -1)
        [ -n "$E2E_MAIN" ] && break
        sleep 0.1
    done
    if [ -z "$E2E_MAIN" ]; then
        # What the program said, and whether it is still there, tell a slow start from a crash.
        kill -0 "$E2E_PID" 2>/dev/null || echo "keldan is no longer running" >&2
        cat keldan.out >&2
        e2e_fail "the main window did not appear"
    fi
}

# Leaves the program by its exit key; it must end at once with code 0.
e2e_exit() {
    e2e_key alt+x
    local n
    for n in $(seq 100); do
        kill -0 "$E2E_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "Alt+X did not end the program"
    local rc=0
    wait "$E2E_PID" || rc=$?
    E2E_PID=
    [ "$rc" -eq 0 ] || { cat keldan.out >&2; e2e_fail "keldan ended with code $rc"; }
}

# The program's window that is on top (the open dialog, or the main window).
e2e_top() {
    xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | tail -1
}

e2e_focus_top() {
    sleep "${E2E_PAUSE:-0.3}"
    local top
    top=$(e2e_top)
    [ -n "$top" ] || e2e_fail "keldan has no window left"
    xdotool windowfocus --sync "$top" 2>/dev/null || true
    E2E_TOP=$top
}

# Presses keys (xdotool names) one after the other.
e2e_key() {
    local k
    for k in "$@"; do
        e2e_focus_top
        xdotool key "$k"
    done
}

# Types a text into the focused field, replacing what it held.
e2e_type() {
    e2e_focus_top
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
}

# Confirms every message box and dialog with Enter until the main window is on top again, and
# stays there: a command shows its messages one after the other, and a slow build (the
# sanitizers, a loaded machine) may take a while between them.
e2e_settle() {
    local n=0 calm=0
    while [ "$calm" -lt "${E2E_CALM:-4}" ]; do
        e2e_focus_top
        if [ "$E2E_TOP" = "$E2E_MAIN" ]; then
            calm=$((calm + 1))
            continue
        fi
        calm=0
        n=$((n + 1))
        [ "$n" -le 40 ] || e2e_fail "dialogs kept opening: $(xdotool getwindowname "$E2E_TOP")"
        xdotool key Return
    done
}

# Presses a key that opens a window, and waits until that window is on top.
e2e_key_opens() {
    e2e_focus_top
    local before=$E2E_TOP n
    xdotool key "$1"
    for n in $(seq 100); do
        [ "$(e2e_top)" != "$before" ] && return 0
        sleep 0.1
    done
    e2e_fail "$1 opened no window"
}

# Confirms message boxes with Enter until a window of the given caption is on top.
e2e_settle_until() {
    local n=0
    while true; do
        e2e_focus_top
        [ "$(xdotool getwindowname "$E2E_TOP")" = "$1" ] && return 0
        [ "$E2E_TOP" = "$E2E_MAIN" ] && e2e_fail "no window \"$1\" opened"
        n=$((n + 1))
        [ "$n" -le 40 ] || e2e_fail "no window \"$1\" among the dialogs"
        xdotool key Return
    done
}

# Fails unless the window on top has the given caption.
e2e_expect_top() {
    e2e_focus_top
    local name
    name=$(xdotool getwindowname "$E2E_TOP")
    [ "$name" = "$1" ] || e2e_fail "expected the window \"$1\", found \"$name\""
}

# Number of pixel columns of the main window's client area holding red: the curve's pen.
e2e_red_columns() {
    local shot=$1
    import -window root "$shot"
    eval "$(xdotool getwindowgeometry --shell "$E2E_MAIN")"
    local top=$((Y + 30)) height=$((HEIGHT - 30))
    convert "$shot" -crop "${WIDTH}x${height}+${X}+${top}" +repage \
        -fuzz 20% -fill black +opaque red -fill white -opaque red \
        -scale "${WIDTH}x1!" -threshold 0 -format '%[fx:round(mean*w)]' info:
}
