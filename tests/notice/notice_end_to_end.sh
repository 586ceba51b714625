#!/bin/sh
# The notice on a real terminal inside tmux: it shows the notice, chains to the demo main
# menu module, which shows the block it received over the notice, and ends on a key.
#   notice_end_to_end.sh NOTICE DEMO_FOLDER
set -u
notice=$1
demo=$2

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed, so the notice cannot run on a terminal here"
    exit 77
fi

folder=$(mktemp -d)
socket="kam-notice-$$-$(date +%s%N)"
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$folder"
}
trap cleanup EXIT
cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$folder/"

fail() {
    echo "FAIL: $1"
    echo "--- screen:"
    tmux -L "$socket" capture-pane -p -t notice 2>/dev/null
    exit 1
}
screen() { tmux -L "$socket" capture-pane -p -t notice; }
# Waits up to ten seconds for the screen to show the pattern.
await() {
    tries=0
    while [ $tries -lt 100 ]; do
        if screen | grep -q -- "$1"; then return 0; fi
        sleep 0.1
        tries=$((tries + 1))
    done
    return 1
}

tmux -L "$socket" -f /dev/null new-session -d -s notice -x 80 -y 25 \
    "cd '$folder' && TERM=xterm-256color LANG=C.UTF-8 '$notice'; echo \$? > '$folder/exit-status'; sleep 60" ||
    fail "tmux did not start"

await "KAM Wervelrom Nr. 8" || fail "the notice did not show its title"
await "WAARSCHUWING!" || fail "the notice did not show its warning box"
await "ChainWord1" || fail "the main menu module did not show the block"
screen | grep -q "^  ChainWord1  *1 *$" || fail "ChainWord1 is not 1"
screen | grep -q "^  ChainWord2  *67 *$" || fail "ChainWord2 is not 67"
screen | grep -q "^  ChainReal  *0 *$" || fail "ChainReal is not 0"
screen | grep -q "Deze diskette is gecontroleerd" || fail "the notice's screen was not kept below the block"
screen | grep -q "Uitgegeven door de KAM-redactie" || fail "the credits were not kept below the block"

tmux -L "$socket" send-keys -t notice x
tries=0
while [ ! -s "$folder/exit-status" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
[ -s "$folder/exit-status" ] || fail "the main menu module did not end on a key"
[ "$(cat "$folder/exit-status")" = 0 ] || fail "the chain ended with exit status $(cat "$folder/exit-status")"
echo "1 passed, 0 failed"
