#!/bin/sh
# The mouse in the Windows edition under wine in tmux, as the console reports it: a probe starts
# the converter on its console and writes mouse events into the console's input. While the
# program runs the console reports the mouse to it and quick edit is off; after its end the
# input mode is the one found. The wheel and a press move the bar; with KAM_SCREEN_READER=1
# the cursor stands on the selected item, without it where the program puts it; with
# KAM_MOUSE=off the mouse stays the console's.
#   wine_pointer.sh 'WINE COMMAND' CONVERT.EXE POINTER_PROBE.EXE
set -u
wine=$1 convert=$2 probe=$3
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init wine-pointer

# The console's input mode flags.
mouse_input=$((0x10)) quick_edit=$((0x40)) extended_flags=$((0x80))

value() { sed -n "s/^$1=//p" "$work/$scenario.probe" | tr -d '\r'; }
has() { [ $(($(printf '%d' "0x$(value "$1")") & $2)) -ne 0 ]; }

# probe NAME ENVIRONMENT: the converter under the probe, through the mouse's events to its end.
probe() {
    start "$1" "$work" "$wine $probe $work/$1.probe $convert" "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $2"
    if wait_done 60 && [ "$(value seen)" = yes ]; then
        [ "$(value status)" = 0 ] && pass "the converter ended with status 0" || fail "status '$(value status)'"
        [ "$(value mode-after)" = "$(value mode-before)" ] && pass "the console's input mode given back" ||
            fail "input mode $(value mode-before) before, $(value mode-after) after"
    else
        fail "the probe did not see the main menu: $(cat "$work/$1.probe" 2>/dev/null)"
    fi
}

probe mouse "KAM_SCREEN_READER=1"
has mode-during $mouse_input && pass "mouse input while the program runs" || fail "no mouse input: mode $(value mode-during)"
has mode-during $extended_flags && ! has mode-during $quick_edit && pass "quick edit off while the program runs" ||
    fail "quick edit: mode $(value mode-during)"
[ "$(value cursor-menu)" = 10,4 ] && pass "the cursor on the menu's first item" || fail "cursor at $(value cursor-menu)"
[ "$(value bar-wheel)" = 11 ] && pass "the wheel moved the bar down" || fail "after the wheel the bar on row $(value bar-wheel)"
[ "$(value cursor-wheel)" = 11,4 ] && pass "the cursor follows it" || fail "cursor at $(value cursor-wheel)"
[ "$(value bar-press)" = 14 ] && pass "a press on the fifth item moved the bar there" ||
    fail "after the press the bar on row $(value bar-press)"
[ "$(value cursor-press)" = 14,4 ] && pass "the cursor follows it" || fail "cursor at $(value cursor-press)"

probe plain ""
[ "$(value cursor-menu)" = 25,80 ] && pass "without KAM_SCREEN_READER the cursor where the program puts it" ||
    fail "cursor at $(value cursor-menu)"

probe off "KAM_MOUSE=off"
has mode-during $mouse_input && fail "mouse input with KAM_MOUSE=off: mode $(value mode-during)" ||
    pass "KAM_MOUSE=off: no mouse input"
[ "$(value bar-press)" = 10 ] && pass "KAM_MOUSE=off: the press left the bar where it was" ||
    fail "KAM_MOUSE=off: the bar on row $(value bar-press)"
finish
