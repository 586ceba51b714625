#!/bin/sh
# What the shell finds after the converter's credits, in tmux with bash: the key that ends
# the credits is left for it when it types text, and read and dropped when the shell would
# take it as an editing command (Esc, a cursor or function key).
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

# Up would recall the last command, one Enter from running it again.
if credits_then Up; then
    poll 2 prompt_is 'shell$' || true
    [ "$(prompt_line)" = 'shell$' ] && pass "Up that ended the credits is not recalled at the prompt" ||
        fail "the prompt after Up: '$(prompt_line)'"
fi
# Esc would eat the first letter of the next command.
type_text " " && keys BSpace
if credits_then Escape; then
    type_text "echo hello" && keys Enter
    wait_for "hello" 5 && pass "after an Esc the next command runs whole" || fail "the next command was cut"
    screen_has "cho: command not found" && fail "Esc ate a letter"
fi
# F5 and PageDown are editing keys too.
if credits_then F5; then
    poll 2 prompt_is 'shell$' || true
    [ "$(prompt_line)" = 'shell$' ] && pass "F5 leaves nothing at the prompt" || fail "after F5: '$(prompt_line)'"
fi
# A letter types itself: it stays for the shell.
if credits_then e; then
    poll 2 prompt_is 'shell$ e' || true
    [ "$(prompt_line)" = 'shell$ e' ] && pass "a letter that ended the credits is left for the shell" ||
        fail "the prompt after e: '$(prompt_line)'"
fi
finish
