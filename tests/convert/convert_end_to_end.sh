#!/bin/sh
# The converter on a real terminal inside tmux: 1 mile in "Afstand", both result pages, then
# the credits and the end on a key.
#   convert_end_to_end.sh CONVERT
set -u
convert=$1

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed, so the converter cannot run on a terminal here"
    exit 77
fi

folder=$(mktemp -d)
socket="kam-convert-$$-$(date +%s%N)"
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$folder"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    echo "--- screen:"
    tmux -L "$socket" capture-pane -p -t convert 2>/dev/null
    exit 1
}
screen() { tmux -L "$socket" capture-pane -p -t convert; }
# Waits up to ten seconds for the screen to show the text.
await() {
    tries=0
    while [ $tries -lt 100 ]; do
        if screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
        tries=$((tries + 1))
    done
    return 1
}
shows() { screen | grep -qF -- "$1"; }
keys() { tmux -L "$socket" send-keys -t convert "$@"; }

tmux -L "$socket" -f /dev/null new-session -d -s convert -x 80 -y 25 \
    "TERM=xterm-256color LANG=C.UTF-8 '$convert'; echo \$? > '$folder/exit-status'; sleep 60" ||
    fail "tmux did not start"

await "KAM Converteerder" || fail "the title window did not show"
await "Door: KAM-redactie" || fail "the main menu's status line did not show"
shows "KAM Conversieprogramma" || fail "the title bar is missing"
shows " ▓▓▓▓▓▓▓▓" || fail "the background pattern is missing"

keys Down Down Enter
await "Furlong       fur" || fail "the Afstand unit list did not open"
shows "<ESC> vorig menu" || fail "the unit list's key help is missing"
keys Down Down Down Down Down Down Down Down Down Down Enter
await "Aantal Mile        : _" || fail "Mile was not chosen"
keys 1 Enter

await "<SPATIE> vervolg" || fail "the first result page did not show"
shows "Meter       :   1609.34400000000000" || fail "the Meter row is wrong"
shows "Inch/Zoll   :  63360.00000000001000" || fail "the Inch/Zoll row is wrong"
shows "Furlong     :      8.00000000000000" || fail "the Furlong row is wrong"
keys Space
await "Mile        :      1.00000000000000" || fail "the second result page did not show"
shows "n Mile      :      0.86897624190065" || fail "the n Mile row is wrong"
shows "Parsec      : 5.215457008412947E-14" || fail "the Parsec row is wrong"
keys Space

await "Door: KAM-redactie" || fail "the screen did not return to the main menu"
shows "Furlong" && fail "the result window was not closed"
keys Escape
await "Programmeur: een medewerker van de KAM-redactie" || fail "the credits did not show"
keys x
tries=0
while [ ! -s "$folder/exit-status" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
[ -s "$folder/exit-status" ] || fail "the converter did not end on a key"
[ "$(cat "$folder/exit-status")" = 0 ] || fail "the converter ended with exit status $(cat "$folder/exit-status")"
echo "1 passed, 0 failed"
