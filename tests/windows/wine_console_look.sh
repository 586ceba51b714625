#!/bin/sh
# The Windows edition's screen as the console shows it, under wine in tmux, read back from the
# console by a probe that starts the converter on it: the PC's 16 colours on the programs' own
# screen buffer and the user's buffer untouched; the ASCII glyph set on the code pages whose
# console fonts draw frame glyphs two cells wide, and KAM_GLYPHS choosing either set.
#   wine_console_look.sh 'WINE COMMAND' CONVERT.EXE CONSOLE_PROBE.EXE
set -u
wine=$1 convert=$2 probe=$3
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init wine-look

pc_palette=000000,0000AA,00AA00,00AAAA,AA0000,AA00AA,AA5500,AAAAAA,555555,5555FF,55FF55,55FFFF,FF5555,FF55FF,FFFF55,FFFFFF
pc_status="  Door: KAM-redactie▐ ↑↓ kiezen │ ◄─┘ start │ <ESC> stop▌Uitgave: KAM-diskette"
ascii_status="  Door: KAM-redactie| ^v kiezen | <-+ start | <ESC> stop|Uitgave: KAM-diskette"

value() { sed -n "s/^$1=//p" "$work/$scenario.probe" | tr -d '\r' | sed 's/ *$//'; }

# look NAME CODE_PAGE KAM_GLYPHS: the converter under the probe to its main menu, then ended by
# Esc and a key at the credits.
look() {
    start "$1" "$work" "$wine $probe $work/$1.probe $2 kiezen $convert" \
        "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8${3:+ KAM_GLYPHS=$3}"
    if poll 40 grep -q '^seen=' "$work/$1.probe" 2>/dev/null && [ "$(value seen)" = yes ]; then
        keys Escape
        wait_for "Programmeur" 10 && keys x
        wait_done 20 && [ "$(value status)" = 0 ] && pass "the converter ended with status 0" ||
            fail "the converter did not end: status '$(value status)'"
    else
        fail "the probe did not see the main menu"
    fi
}

look palette 0 ""
if [ "$(value kept)" = yes ]; then
    [ "$(value program)" = "$pc_palette" ] && pass "the program's buffer has the PC's colours" ||
        fail "the program's buffer has the colours $(value program)"
else
    echo "note [$scenario]: this console keeps no colour table set on a buffer (wine 8); the palette is not read back"
fi
[ "$(value user-after)" = "$(value user-before)" ] && pass "the user's buffer keeps its colours" ||
    fail "the user's colours changed: $(value user-before) -> $(value user-after)"
[ "$(value row25)" = "$pc_status" ] && pass "code page 437: the PC's glyphs" || fail "code page 437: row 25 is '$(value row25)'"

# CODE_PAGE KAM_GLYPHS WANTED: the glyph set each console is drawn in.
while read -r page glyphs wanted; do
    [ "$glyphs" = - ] && glyphs=
    look "cp$page${glyphs:+-$glyphs}" "$page" "$glyphs"
    what="code page $page${glyphs:+ with KAM_GLYPHS=$glyphs}"
    if [ "$wanted" = ascii ]; then
        other=$(grep '^row' "$work/$scenario.probe" | LC_ALL=C grep -c '[^ -~]')
        [ "$(value row25)" = "$ascii_status" ] && [ "$other" -eq 0 ] && pass "$what: ASCII glyphs only" ||
            fail "$what: row 25 '$(value row25)', $other rows with other glyphs"
    else
        [ "$(value row25)" = "$pc_status" ] && pass "$what: the PC's glyphs" || fail "$what: row 25 '$(value row25)'"
    fi
done <<TABLE
932 - ascii
936 - ascii
949 - ascii
950 - ascii
437 ascii ascii
932 unicode pc
TABLE
finish
