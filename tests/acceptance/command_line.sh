#!/bin/sh
# The command lines of both programs on a real terminal: --help and --version answer on
# standard output with status 0, anything else gets one usage line on standard error and
# status 2; none of them draws anything or touches the terminal's settings. The help fits
# in 79 columns.
#   command_line.sh CONVERT NOTICE
set -u
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init command-line

# answers NAME PROGRAM ARGUMENTS STATUS: the program ran with the arguments and ended with
# the status, the terminal settings as they were.
answers() {
    start "$1" "$work" "$2 $3 >'$work/$1.out'"
    if wait_done; then expect_code "$4"; expect_restored; else fail "no end with '$3'"; fi
    capture
    [ -z "$(tr -d ' \n' <"$work/$1.screen")" ] && pass "nothing drawn" || fail "the screen shows something"
}

for program in "$1" "$2"; do
    base=$(basename "$program")
    name=kam-$base
    answers "$base-help" "$program" --help 0
    head -n 1 "$work/$base-help.out" | grep -qx "usage: $name \[--help | --version\]" &&
        grep -q "$name(1)" "$work/$base-help.out" && pass "the help on standard output" ||
        fail "the help: $(cat "$work/$base-help.out")"
    long=$(awk 'length > 79' "$work/$base-help.out")
    [ -z "$long" ] && pass "the help within 79 columns" || fail "help lines wider than 79 columns: $long"
    [ -s "$work/$base-help.err" ] && fail "standard error: $(stderr_of)" || pass "nothing on standard error"

    answers "$base-version" "$program" --version 0
    grep -qx "$name [0-9][0-9.]*" "$work/$base-version.out" && pass "the version on standard output" ||
        fail "the version: $(cat "$work/$base-version.out")"

    case=0
    for arguments in -x "--help --version" "extra" "--"; do
        case=$((case + 1))
        answers "$base-bad$case" "$program" "$arguments" 2
        [ ! -s "$work/$base-bad$case.out" ] && pass "'$arguments': nothing on standard output" ||
            fail "'$arguments': standard output: $(cat "$work/$base-bad$case.out")"
        [ "$(wc -l <"$work/$base-bad$case.err")" -eq 1 ] && grep -qx "usage: $name \[--help | --version\]" "$work/$base-bad$case.err" &&
            pass "'$arguments': one usage line on standard error" || fail "'$arguments': standard error: $(stderr_of)"
    done
done
finish
