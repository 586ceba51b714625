#!/bin/sh
# The programs under what a real terminal and a real user do to them: resizes with windows
# open and a terminal too small, Ctrl+Z and fg, SIGTERM and SIGHUP in every screen, a flood
# of typed-ahead keys, terminals that are unknown, dumb or the Linux console, a locale that
# is not UTF-8. Each keeps the program working and the terminal as it was.
#   robustness.sh CONVERT NOTICE DEMO_FOLDER [CASE...]
set -u
convert=$1
notice=$2
demo=$3
. "$(dirname "$0")/../support/tmux_harness.sh"
. "$(dirname "$0")/../support/convert_screens.sh"
harness_init robust

default_background=$black

# The ways into each screen of the converter, from its menu.
to_menu() { menu_shown; }
to_list() { keys Enter; wait_for "Rankine"; }
to_entry() { keys Enter; wait_for "Rankine" && keys Enter && wait_for "Temp. in Celcius: _"; }
to_results() { to_entry && type_text 100 && keys Enter && wait_for "Rankine    :    671.6700"; }
to_credits() { keys Escape; wait_for "Programmeur: een medewerker van de KAM-redactie"; }
screens="menu list entry results credits"
# From the menu through the credits to the end: a normal end, the terminal as it was.
end_from_menu() {
    keys Escape
    wait_for "Programmeur" && keys x
    if wait_done; then expect_code 0; expect_restored; else fail "no end${1:+ $1}"; fi
}

# notice_in_shell SCENARIO [SHELL]: an interactive shell that started the notice in a demo
# folder of its own, the chained module up; fails when it is not.
notice_in_shell() {
    start_shell "$1" "${2:-sh}"
    mkdir -p "$work/$1-folder"
    cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$work/$1-folder/"
    wait_for 'shell$' || { fail "no interactive shell"; return 1; }
    type_text "cd '$work/$1-folder' && '$notice'"
    keys Enter
    wait_for "ChainWord1" 15 || { fail "no chained module"; return 1; }
}

# --- Resizes while a window is open: larger, smaller than 80 x 25, and back: the screen
# comes back whole, exactly as it was.
case_resize() {
    start resize "$work" "$convert"
    if menu_shown && to_entry; then
        cp "$work/resize.screen" "$work/resize.expected"
        tmuxc resize-window -t "$target" -x 100 -y 30
        wait_for "Temp. in Celcius: _" && screen_row 25 | grep -qF "Voer een waarde in" &&
            pass "larger terminal: the screen with its entry window" || fail "not whole on a larger terminal"
        tmuxc resize-window -t "$target" -x 60 -y 20
        wait_for "Maak het venster minstens 80 x 25 groot (nu 60 x 20)." &&
            pass "too small: the request to enlarge it" || fail "no request on a small terminal"
        tmuxc resize-window -t "$target" -x 80 -y 25
        if wait_for "Temp. in Celcius: _"; then
            same_screen "$work/resize.expected" "$work/resize.screen" && pass "the screen came back whole" ||
                fail "screen differs after the resizes: $(diff "$work/resize.expected" "$work/resize.screen" | head -5)"
        else
            fail "no screen after enlarging again"
        fi
        # The program still works: the entry takes its value.
        type_text 100
        keys Enter
        wait_for "Rankine    :    671.6700" && pass "the entry goes on after the resizes" || fail "no results after the resizes"
        keys Space
        menu_shown || fail "no menu"
        end_from_menu
    else
        fail "no entry window"
    fi
}

# --- Keys typed while the terminal is too small are dropped: the program waits with its
# state untouched (Up and Enter would open another list), and the request wraps over the
# rows of a narrow terminal with both sizes whole.
case_small_keys() {
    start small-keys "$work" "$convert"
    if menu_shown; then
        tmuxc resize-window -t "$target" -x 24 -y 25
        if wait_row 3 "(nu 24 x 25)."; then
            [ "$(screen_row 1 | sed 's/ *$//')" = "Maak het venster" ] &&
                [ "$(screen_row 2 | sed 's/ *$//')" = "minstens 80 x 25 groot" ] &&
                pass "the request wrapped over three rows" || fail "request: $(head -3 "$work/small-keys.screen")"
        else
            fail "no wrapped request at 24 columns"
        fi
        keys Up Enter
        # A resize after the keys: the program has seen them by the time it shows the new size.
        tmuxc resize-window -t "$target" -x 60 -y 20
        wait_for "(nu 60 x 20)." || fail "no request at 60 x 20"
        tmuxc resize-window -t "$target" -x 80 -y 25
        menu_shown || fail "no menu after enlarging"
        # The bar is still on the first item: Enter opens its list.
        if to_list; then pass "keys typed while too small were dropped"; else fail "keys typed while too small were acted on"; fi
        keys Escape
        menu_shown && keys Escape
        wait_for "Programmeur" && keys x
        if wait_done; then expect_code 0; expect_restored; else fail "no end"; fi
    else
        fail "no menu"
    fi
}

# --- Ctrl+Z and fg from an interactive shell, in every screen: the shell gets the terminal
# back as it was, and fg brings the screen back whole.
case_suspend() {
    start_shell suspend
    if wait_for 'shell$'; then
        type_text "'$convert'"
        keys Enter
        for screen in $screens; do
            # Each screen follows from the one before.
            case $screen in
                menu) reached() { menu_shown; } ;;
                list) reached() { keys Enter; wait_for "Rankine"; } ;;
                entry) reached() { keys Enter; wait_for "Temp. in Celcius: _"; } ;;
                results) reached() { type_text 100; keys Enter; wait_for "Rankine    :    671.6700"; } ;;
                credits) reached() { keys Space; menu_shown && to_credits; } ;;
            esac
            if reached; then
                capture
                cp "$work/suspend.screen" "$work/suspend.expected"
                expect_mouse on "in the $screen screen"
                keys C-z
                if wait_for "Stopped" 5 || wait_for "stopped" 1; then
                    rm -f "$work/suspend.during"
                    type_text "stty -g >'$work/suspend.during'; echo saved"
                    keys Enter
                    poll 2 test -s "$work/suspend.during"
                    cmp -s "$work/suspend.before" "$work/suspend.during" &&
                        pass "$screen: terminal settings restored while suspended" || fail "$screen: settings differ while suspended"
                    expect_mouse off "while suspended in the $screen screen"
                    type_text "fg"
                    keys Enter
                    if wait_gone "shell\$" 5; then
                        wait_until 2 screen_is "$work/suspend.expected"
                        screen_is "$work/suspend.expected" && pass "$screen: screen back whole after fg" ||
                            fail "$screen: screen differs after fg: $(diff "$work/suspend.expected" "$work/suspend.screen" | head -4)"
                        expect_mouse on "after fg in the $screen screen"
                    else
                        fail "$screen: fg did not bring the program back"
                    fi
                else
                    fail "$screen: Ctrl+Z did not suspend"
                fi
            else
                fail "could not reach the $screen screen"
            fi
        done
        # Space: the credits test for a key and never read it, so the shell gets it, and a
        # leading blank does no harm on its command line.
        keys Space
        # The shell's prompt is back as the last line shown.
        prompt_last() { grep -v '^ *$' "$work/suspend.screen" | tail -1 | grep -q '^shell\$'; }
        wait_until 5 prompt_last
        type_text 'echo "ended $?"'
        keys Enter
        if wait_for "ended 0"; then pass "normal end after the suspends"; else fail "no end after the suspends"; fi
        type_text "stty -g >'$work/suspend.after'; echo saved"
        keys Enter
        poll 2 test -s "$work/suspend.after"
        expect_restored
    else
        fail "no interactive shell"
    fi
}

# --- Ctrl+Z and fg in the module the notice chained to: the notice, waiting behind it,
# stops with it, so that the shell sees the job stopped, and fg brings both back.
case_module_suspend() {
    start_shell module-suspend
    mkdir -p "$work/module-suspend-folder"
    cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$work/module-suspend-folder/"
    if wait_for 'shell$'; then
        type_text "cd '$work/module-suspend-folder' && '$notice'"
        keys Enter
        if wait_for "ChainWord1" 15; then
            expect_mouse on "in the chained module"
            keys C-z
            if wait_for "Stopped" 5; then
                pass "the chained module and the notice stopped"
                tty=$(tmuxc display-message -p -t "$target" '#{pane_tty}')
                [ "$(stty -F "$tty" -g)" = "$(cat "$work/module-suspend.before")" ] &&
                    pass "terminal settings restored while suspended" || fail "settings differ while suspended"
                expect_mouse off "while suspended"
                type_text fg
                keys Enter
                wait_for "ChainWord1" 5 && pass "fg brought the module back" || fail "no module after fg"
                expect_mouse on "in the module after fg"
            else
                fail "Ctrl+Z did not stop the job"
            fi
            keys x
            wait_gone "ChainWord1" 5
            type_text 'echo "ended $?"'
            keys Enter
            wait_for "ended 0" && pass "normal end after the suspend" || fail "no normal end after the suspend"
            type_text "stty -g >'$work/module-suspend.after'"
            keys Enter
            poll 2 test -s "$work/module-suspend.after"
            expect_restored
        else
            fail "no chained module"
        fi
    else
        fail "no interactive shell"
    fi
}

# --- SIGSTOP sent from elsewhere, then fg, under bash, which sets the terminal its own way
# while a job is stopped: the converter, the module the notice chained to, and the notice
# left behind as its keeper. On fg the keys are the program's again and the screen is whole.
case_sigstop() {
    for stopped in convert module keeper; do
        start_shell "sigstop-$stopped" "bash --norc --noprofile"
        if ! wait_for 'shell$'; then
            fail "no interactive shell"
            continue
        fi
        shell=$(tmuxc display-message -p -t "$target" '#{pane_pid}')
        tty=$(tmuxc display-message -p -t "$target" '#{pane_tty}')
        if [ $stopped = convert ]; then
            type_text "'$convert'"
            shown() { menu_shown; }
        else
            mkdir -p "$work/sigstop-$stopped-folder"
            cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$work/sigstop-$stopped-folder/"
            type_text "cd '$work/sigstop-$stopped-folder' && '$notice'"
            shown() { wait_for "ChainWord1" 15; }
        fi
        keys Enter
        if shown; then
            sleep 0.3
            capture
            cp "$work/$scenario.screen" "$work/$scenario.expected"
            raw=$(stty -F "$tty" -g)
            program=$(pgrep -P "$shell")
            [ $stopped = module ] && program=$(pgrep -P "$program")
            kill -STOP "$program"
            if wait_for "Stopped" 5; then
                type_text fg
                keys Enter
                wait_until 3 screen_is "$work/$scenario.expected"
                screen_is "$work/$scenario.expected" && pass "$stopped: screen back whole after fg" ||
                    fail "$stopped: screen differs after fg: $(diff "$work/$scenario.expected" "$work/$scenario.screen" | head -4)"
                [ "$(stty -F "$tty" -g)" = "$raw" ] && pass "$stopped: the keys are the program's again" ||
                    fail "$stopped: terminal settings after fg: $(stty -F "$tty" -g)"
                expect_mouse on "$stopped: after fg"
            else
                fail "$stopped: SIGSTOP did not stop the job"
                kill -CONT "$program"
            fi
            if [ $stopped = convert ]; then
                # The credits test for a key and leave it to the shell: a blank does no harm there.
                keys Escape
                wait_for "Programmeur" && keys Space
            else
                keys x
            fi
            type_text 'echo "ended $?"'
            keys Enter
            wait_for "ended 0" && pass "$stopped: normal end after the stop" || fail "$stopped: no normal end after the stop: $(grep -v "^ *$" "$work/$scenario.screen" | tail -3)"
        else
            fail "$stopped: the screen did not come up"
        fi
        tmuxc kill-window -t "$target" 2>/dev/null
    done
}

# --- The chain stopped by Ctrl+Z and then killed (kill %1) while bash is at its prompt:
# nothing is written to the terminal from the background, bash's settings stay its own.
case_chain_killed() {
    if notice_in_shell chain-killed "bash --norc --noprofile"; then
        tty=$(tmuxc display-message -p -t "$target" '#{pane_tty}')
        keys C-z
        if wait_for "Stopped" 5; then
            sleep 0.3
            at_prompt=$(stty -F "$tty" -g)
            type_text "kill %1"
            keys Enter
            wait_for "Terminated" 5
            sleep 0.5
            [ "$(stty -F "$tty" -g)" = "$at_prompt" ] && pass "bash's settings stay its own after kill %1" ||
                fail "settings changed behind bash: $at_prompt -> $(stty -F "$tty" -g)"
            type_text "echo one"
            keys Enter
            wait_for "one" 5
            sleep 0.2
            capture
            grep -q "echo oneecho one\|echo one.*echo one" "$work/$scenario.screen" &&
                fail "the command line echoed twice" || pass "the command line echoed once"
        else
            fail "Ctrl+Z did not stop the chain"
        fi
    fi
    tmuxc kill-window -t "$target" 2>/dev/null
}

# --- SIGTSTP sent to the notice's process (not by the terminal) while the module runs: passed
# on to the module, the job stops as on Ctrl+Z, and fg brings it back.
case_keeper_tstp() {
    if notice_in_shell keeper-tstp; then
        shell=$(tmuxc display-message -p -t "$target" '#{pane_pid}')
        kill -TSTP "$(pgrep -P "$shell")"
        if wait_for "Stopped" 5; then
            pass "SIGTSTP to the keeper stopped the job"
            type_text fg
            keys Enter
            wait_for "ChainWord1" 5 && pass "fg brought the module back" || fail "no module after fg"
        else
            fail "SIGTSTP to the keeper did not stop the job"
        fi
        keys x
        type_text 'echo "ended $?"'
        keys Enter
        wait_for "ended 0" && pass "normal end after the stop" || fail "no normal end after the stop"
    fi
    tmuxc kill-window -t "$target" 2>/dev/null
}

# --- SIGTERM and SIGHUP in every screen of both programs: the terminal is restored and the
# signal ends the program as it would without it.
case_signals() {
    for signal in TERM HUP; do
        for screen in $screens; do
            start "sig$signal-$screen" "$work" "$convert"
            if menu_shown && { [ "$screen" = menu ] || "to_$screen"; }; then
                kill -"$signal" "$(pid_of)"
                expect_signal_end "$signal"
            else
                fail "could not reach the $screen screen"
            fi
            tmuxc kill-window -t "$target" 2>/dev/null
        done
        # The notice while it shows, and the main menu module it chained to.
        mkdir -p "$work/notice$signal"
        cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$work/notice$signal/"
        for moment in notice module; do
            start "sig$signal-$moment" "$work/notice$signal" "$notice"
            if [ $moment = notice ]; then wait_for "Welkom bij" 10; else wait_for "ChainWord1" 10; fi &&
                kill -"$signal" "$(pid_of)"
            expect_signal_end "$signal"
            tmuxc kill-window -t "$target" 2>/dev/null
        done
    done
}

# --- The terminal hangs up (its window closed): the program ends instead of living on.
case_hangup() {
    start hangup "$work" "$convert"
    if menu_shown; then
        pid=$(pid_of)
        tmuxc kill-window -t "$target"
        if poll 5 process_gone "$pid"; then pass "ended when its terminal hung up"; else fail "still running after the hang-up"; kill -KILL "$pid"; fi
    else
        fail "no menu"
    fi
}

# --- A flood of 1000 typed-ahead keys: each typed digit taken back by the next Backspace,
# so that one key lost or out of order leaves a wrong number; then 42.
case_flood() {
    start flood "$work" "$convert"
    if menu_shown && to_entry; then
        flood=$(for _ in $(seq 500); do printf '7 BSpace '; done)
        # shellcheck disable=SC2086
        keys $flood 4 2 Enter
        if wait_for "Celcius    :     42.0000" 20; then
            pass "1000 keys taken in order, none lost"
        else
            fail "after the flood: $(grep -F 'Celcius' "$work/$scenario.screen" | tail -1)"
        fi
        keys Space
        menu_shown && pass "the menu after the flood" || fail "no menu after the flood"
        end_from_menu "after the flood"
    else
        fail "no entry window"
    fi
}

# --- Terminals: unknown (the ANSI sequences every terminal speaks), dumb (a clear refusal),
# the Linux console (8 colours, bright foregrounds as bold).
case_terminals() {
    start unknown-term "$work" "$convert" "TERM=no-such-terminal LANG=C.UTF-8 LC_ALL=C.UTF-8"
    if menu_shown; then
        pass "an unknown terminal shows the menu"
        default_background=d
        expect_look 10 4 13 "7 1 bold" " Temperatuur "
        end_from_menu
    else
        fail "no menu on an unknown terminal"
    fi
    start dumb "$work" "$convert" "TERM=dumb LANG=C.UTF-8 LC_ALL=C.UTF-8"
    if wait_done; then
        expect_code 2
        expect_restored
        grep -qF "the terminal (TERM) cannot place the cursor" "$work/dumb.err" &&
            pass "a clear message for a dumb terminal" || fail "standard error: $(stderr_of)"
    else
        fail "no end on a dumb terminal"
    fi
    start linux "$work" "$convert" "TERM=linux LANG=C.UTF-8 LC_ALL=C.UTF-8"
    if menu_shown; then
        pass "the menu on the Linux console"
        default_background=0
        expect_look 1 1 80 "0 7 plain" "                              KAM Conversieprogramma                            "
        expect_look 10 4 13 "7 1 bold" " Temperatuur "
        expect_look 2 2 78 "0 0 bold"
        keys Escape
        wait_for "Programmeur" && expect_look 10 16 47 "3 0 bold" "Programmeur: een medewerker van de KAM-redactie"
        keys x
        if wait_done; then expect_code 0; expect_restored; else fail "no end"; fi
    else
        fail "no menu on the Linux console"
    fi
    default_background=$black
}

# --- A locale that is not UTF-8: every glyph as its nearest ASCII character, nothing else.
case_ascii() {
    start ascii "$work" "$convert" "TERM=xterm-256color LANG=C LC_ALL=C"
    if wait_for "Door: KAM-redactie" 10; then
        pass "the menu in the C locale"
        if LC_ALL=C grep -q '[^ -~]' "$work/ascii.screen"; then
            fail "bytes outside ASCII on the screen: $(LC_ALL=C grep -n '[^ -~]' "$work/ascii.screen" | head -2)"
        else
            pass "only ASCII on the screen"
        fi
        screen_row 9 | grep -qF " %#-------------_%%%%" && pass "frames drawn with half blocks" || fail "frame: $(screen_row 9)"
        # The shadow, black on black, shows nothing of its glyphs: it goes as blanks.
        screen_row 10 | grep -qF " %# Temperatuur #  %%%%" && pass "sides drawn with blocks" || fail "side: $(screen_row 10)"
        screen_row 25 | grep -qF "Door: KAM-redactie| ^v kiezen | <-+ start | <ESC> stop|Uitgave" &&
            pass "status line in ASCII" || fail "status: $(screen_row 25)"
        keys Escape
        wait_for "kopieren verboden" && pass "credits without accents" || fail "credits: $(grep -F 'Uitgegeven' "$work/ascii.screen")"
        keys x
        if wait_done; then expect_code 0; expect_restored; else fail "no end"; fi
    else
        fail "no menu in the C locale"
    fi
}

# Each case is a function case_NAME, a test of its own for ctest (acceptance_robustness.NAME);
# the cases named after the folder run, or all of them.
shift 3
[ $# -gt 0 ] || set -- $(sed -n 's/^case_\([a-z_]*\)() {$/\1/p' "$0")
for name in "$@"; do
    command -v "case_$name" >/dev/null || { echo "robustness.sh: no case $name"; exit 2; }
    "case_$name"
done

finish
