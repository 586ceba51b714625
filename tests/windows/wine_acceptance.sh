#!/bin/sh
# The Windows console edition under wine in tmux beside the Linux edition on the same
# terminal: the converter's menu, one conversion with its pages, the credits and the end, and
# the notice with its chain into the main menu module. Each screen's text is the same in
# both, key for key. Ctrl+C ends a program as Ctrl+Break, and a module of the Linux edition
# is refused on Windows; alone on its console the report waits for a key.
#   wine_acceptance.sh 'WINE COMMAND' CONVERT.EXE NOTICE.EXE WINDOWS_DEMO CONVERT NOTICE LINUX_DEMO
set -u
wine=$1 windows_convert=$2 windows_notice=$3 windows_demo=$4 convert=$5 notice=$6 demo=$7
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init wine
[ -x "$convert" ] && [ -x "$notice" ] || { echo "SKIP: no Linux edition to compare with at $convert"; exit 77; }

# Wine without its notes, on the services that make windows' test run started.
wine_environment="TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 WINEDEBUG=-all"

# settled NAME: waits until the screen stops changing, and keeps it as NAME of this scenario.
settled() {
    capture
    cp "$work/$scenario.screen" "$work/previous"
    tries=100
    while [ "$tries" -gt 0 ]; do
        sleep 0.1
        capture
        cmp -s "$work/previous" "$work/$scenario.screen" && break
        cp "$work/$scenario.screen" "$work/previous"
        tries=$((tries - 1))
    done
    # Compared by look: a terminal may draw a full block, or a glyph in its own background,
    # as the blank it looks like. tmux leaves out wine's background of palette black at the
    # start of a line, where the Linux edition names its black by the 256-colour number.
    capture_colours
    case $scenario in windows-*) black_background=0 ;; *) black_background=$default_background ;; esac
    python3 "$support/pane_cells.py" --screen "$work/$scenario.colours" "$black_background" >"$work/$scenario.$1"
}

menu_line="  Door: KAM-redactie▐ ↑↓ kiezen │ ◄─┘ start │ <ESC> stop▌Uitgave: KAM-diskette"
results_line="                                <SPATIE> vervolg"

# converter EDITION FOLDER COMMAND ENVIRONMENT: the menu, 1 mile in every unit over its two
# pages, back to the menu, Esc to the credits, a key to the end.
converter() {
    start "$1" "$2" "$3" "${4:-}"
    wait_row 25 "$menu_line" 30 && settled menu || fail "no menu"
    keys Down Down Enter
    wait_for "Meter           m" 10 && settled units || fail "no distance units"
    for _ in $(seq 10); do keys Down; done
    wait_for "Mile           mi" && keys Enter
    wait_for "Aantal Mile        : _" && settled entry || fail "no entry window"
    type_text "1"
    keys Enter
    wait_row 25 "$results_line" && wait_for "Meter       :" && settled page1 || fail "no first page"
    keys Space
    wait_for "Parsec" && settled page2 || fail "no second page"
    keys Space
    wait_row 25 "$menu_line" && settled back || fail "no menu after the pages"
    keys Escape
    wait_for "Programmeur" 10 && settled credits || fail "no credits"
    keys x
    wait_done 20 && expect_code 0 || fail "the converter did not end"
}

# chain EDITION FOLDER COMMAND ENVIRONMENT: the notice and the module it chains to, which
# ends on a key; the notice ends with the module's status.
chain() {
    mkdir -p "$work/$1-demo"
    cp "$2/K2.ASC" "$2/MAIN.CHN" "$work/$1-demo/"
    start "$1" "$work/$1-demo" "$3" "${4:-}"
    wait_for "ChainWord1" 30 && settled module || fail "no chain into the main menu module"
    keys x
    wait_done 20 && expect_code 0 || fail "the chain did not end"
}

converter linux-convert "$work" "$convert"
converter windows-convert "$work" "$wine $windows_convert" "$wine_environment"
for screen in menu units entry page1 page2 back credits; do
    if cmp -s "$work/linux-convert.$screen" "$work/windows-convert.$screen"; then
        pass "converter: the $screen screen as on Linux"
    else
        fail "converter: the $screen screen differs from Linux: $(diff "$work/linux-convert.$screen" "$work/windows-convert.$screen" | head -6)"
    fi
done

chain linux-notice "$demo" "$notice"
chain windows-notice "$windows_demo" "$wine $windows_notice" "$wine_environment"
if cmp -s "$work/linux-notice.module" "$work/windows-notice.module"; then
    pass "the chained module's screen as on Linux"
else
    fail "the chained module's screen differs: $(diff "$work/linux-notice.module" "$work/windows-notice.module" | head -6)"
fi

# Ctrl+C is the PC's Ctrl+Break: the converter ends at its next output to the screen (the
# window a category opens), with status 0.
start break "$work" "$wine $windows_convert" "$wine_environment"
if wait_row 25 "$menu_line" 30; then
    keys C-c
    keys Enter
    # The break reaches the program on a thread of the console's: should the window's output
    # come first, the way back to the menu is output again.
    wait_done 5 || keys Escape
    wait_done 20 && expect_code 0 || fail "Ctrl+C did not end the converter"
else
    fail "no menu for Ctrl+C"
fi

# The Linux edition's module in the Windows notice's folder: refused with 204 before anything
# of it starts, the report on standard error, exit status 1. Alone on its console, as after a
# double-click (wine's console started from a shell holds no other process), the notice waits
# for a key after the report; started from a prompt (cmd here), it ends at once.
mkdir -p "$work/foreign"
cp "$windows_demo/K2.ASC" "$demo/MAIN.CHN" "$work/foreign/"
prompt_line="Press a key to close this window."
for how in alone prompt; do
    command="$wine $windows_notice"
    [ $how = prompt ] && command="$wine cmd /c $windows_notice"
    start "foreign-$how" "$work/foreign" "$command" "$wine_environment"
    if [ $how = alone ]; then
        if wait_for "$prompt_line" 30; then
            check "alone on its console: the report waits for a key" test ! -f "$work/$scenario.done"
            keys x
        else
            fail "alone on its console: no wait for a key after the report"
        fi
    fi
    if wait_done 30; then
        expect_code 1
        grep -q "^Error 204  at pgm-ctr: [0-9]* " "$work/$scenario.err" && pass "a Linux module is refused with 204" ||
            fail "no report of error 204: $(cat "$work/$scenario.err")"
        [ $how = alone ] || check "from a prompt: no wait for a key" screen_lacks "$prompt_line"
    else
        fail "the notice did not end on a Linux module"
    fi
done
finish
