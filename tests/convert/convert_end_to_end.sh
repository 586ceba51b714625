#!/bin/sh
# The converter on a real terminal inside tmux: 1 mile in "Afstand", both result pages, then
# the credits and the end on a key.
#   convert_end_to_end.sh CONVERT
set -u
convert=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init convert-end-to-end

start mile "$work" "$convert"
check "the title window shows" wait_for "KAM Converteerder"
check "the main menu's status line shows" wait_for "Door: KAM-redactie"
check "the title bar stands on row 1" screen_has "KAM Conversieprogramma"
check "the background pattern shows" screen_has " ▓▓▓▓▓▓▓▓"

keys Down Down Enter
check "the Afstand unit list opens" wait_for "Furlong       fur"
check "the unit list's key help shows" screen_has "<ESC> vorig menu"
keys Down Down Down Down Down Down Down Down Down Down Enter
check "Mile is chosen" wait_for "Aantal Mile        : _"
keys 1 Enter

check "the first result page shows" wait_for "<SPATIE> vervolg"
check "the Meter row" screen_has "Meter       :   1609.34400000000000"
check "the Inch/Zoll row" screen_has "Inch/Zoll   :  63360.00000000001000"
check "the Furlong row" screen_has "Furlong     :      8.00000000000000"
keys Space
check "the second result page shows" wait_for "Mile        :      1.00000000000000"
check "the n Mile row" screen_has "n Mile      :      0.86897624190065"
check "the Parsec row" screen_has "Parsec      : 5.215457008412947E-14"
keys Space

check "the screen returns to the main menu" wait_for "Door: KAM-redactie"
check "the result window is closed" wait_gone "Furlong"
keys Escape
check "the credits show" wait_for "Programmeur: een medewerker van de KAM-redactie"
keys x
check "the converter ends on a key" wait_done
expect_code 0
expect_restored
finish
