#!/bin/sh
# The notice on a real terminal inside tmux: it shows the notice, chains to the demo main
# menu module, which shows the block it received over the notice, and ends on a key.
#   notice_end_to_end.sh NOTICE DEMO_FOLDER
set -u
notice=$1
demo=$2
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init notice-end-to-end
cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$work/"

row_matches() { capture && grep -q -- "$1" "$work/$scenario.screen"; }

start chain "$work" "$notice"
check "the notice shows its title" wait_for "KAM Wervelrom Nr. 8"
check "the notice shows its warning box" wait_for "WAARSCHUWING!"
check "the main menu module shows the block" wait_for "ChainWord1"
check "ChainWord1 is 1" row_matches "^  ChainWord1  *1 *$"
check "ChainWord2 is 67" row_matches "^  ChainWord2  *67 *$"
check "ChainReal is 0" row_matches "^  ChainReal  *0 *$"
check "the notice's screen is kept below the block" screen_has "Deze diskette is gecontroleerd"
check "the credits are kept below the block" screen_has "Uitgegeven door de KAM-redactie"

keys x
check "the main menu module ends on a key" wait_done
expect_code 0
expect_restored
finish
