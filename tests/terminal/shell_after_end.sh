#!/bin/sh
# What the shell finds after the converter's credits, in tmux with bash: of the keys that end
# the credits the typed text is left for it, up to the first key that is not text, which the
# shell would take as a command (Esc, Enter, a control, cursor or function key); that key
# and all after it are read and dropped.
#   shell_after_end.sh CONVERT
set -u
convert=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init shell
command -v bash >/dev/null 2>&1 || { echo "SKIP: bash is not installed"; exit 77; }

# credits_then KEY...: the converter started from the shell, to its credits, ended by the keys.
credits_then() {
    type_text "$convert" && keys Enter
    if ! wait_for "Door: KAM-redactie" 10; then fail "no main menu"; return 1; fi
    keys Escape
    if ! wait_for "Programmeur" 5; then fail "no credits"; return 1; fi
    keys "$@"
    wait_for 'shell$' 5 || fail "no prompt after the end"
}
prompt_line() { capture; grep 'shell\$' "$work/$scenario.screen" | tail -1 | sed 's/ *$//'; }
prompt_is() { [ "$(prompt_line)" = "$1" ]; }

start_shell ended "bash --norc --noprofile"
wait_for 'shell$' 10 || fail "no bash prompt"
type_text "echo before" && keys Enter
wait_for "before" 5

# Esc would eat the first letter of the next command.
type_text " " && keys BSpace
if credits_then Escape; then
    type_text "echo hello" && keys Enter
    wait_for "hello" 5 && pass "after an Esc the next command runs whole" || fail "the next command was cut"
    screen_has "cho: command not found" && fail "Esc ate a letter"
fi
# Each row: the keys that end the credits, the prompt line they leave, and why. Only typed
# text goes back: the first key that is not text ends it, and it and all after it are dropped.
while IFS='|' read -r keys_sent prompt why; do
    [ -n "$keys_sent" ] || continue
    # shellcheck disable=SC2086 # the keys are words of their own
    if credits_then $keys_sent; then
        poll 2 prompt_is "$prompt" || true
        [ "$(prompt_line)" = "$prompt" ] && pass "$why" || fail "$why: the prompt after $keys_sent: '$(prompt_line)'"
        # The shell lives on, with nothing of the keys in its line.
        keys C-u
        type_text "echo alive-$$" && keys Enter
        wait_for "alive-$$" 5 || fail "$why: the shell no longer runs commands"
        keys C-l
        wait_gone "alive-$$" 5
    fi
done <<'ROWS'
Up|shell$|Up that ended the credits is not recalled at the prompt
F5|shell$|F5 leaves nothing at the prompt
e|shell$ e|a letter that ended the credits is left for the shell
C-r|shell$|Ctrl+R is not put back, so no history search opens
a b Up Enter|shell$ ab|ab goes back, Up and Enter after it do not: the last command is not run again
C-d|shell$|Ctrl+D is not put back, so the shell does not end
ROWS
finish
