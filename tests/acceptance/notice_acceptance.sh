#!/bin/sh
# The notice as a user sees it on a real terminal: its screen and colours, the chain into
# the demo main menu module, and the error reports, with hostile text files among them:
# the report, or the file's bytes shown as glyphs, never a hang and never a terminal driven
# by the file.
#   notice_acceptance.sh NOTICE DEMO_FOLDER
set -u
notice=$1
demo=$2
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init notice

default_background=$black

# folder NAME: a folder with the demo's K2.ASC and MAIN.CHN.
folder() {
    mkdir -p "$work/$1"
    cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$work/$1/"
    echo "$work/$1"
}

# --- The notice, then the chain into the main menu module, which ends on a key.
dir=$(folder notice)
start notice "$dir" "$notice"
if wait_for "Welkom bij de achtste Wervelrom-diskette!" 10; then
    pass "first line of K2.ASC in the text box"
    screen_row 1 | grep -qF "KAM Wervelrom Nr. 8" && pass "title on row 1" || fail "no title on row 1"
    expect_look 1 1 1 "- $blue plain" " "
else
    fail "no notice"
fi
wait_for "WAARSCHUWING!" 10 && pass "warning box" || fail "no warning box"
if wait_for "ChainWord1" 10; then
    pass "the main menu module started"
    screen_row 6 | grep -q "^  ChainWord1  *1 *$" && pass "ChainWord1 is 1" || fail "ChainWord1: $(screen_row 6)"
    screen_row 7 | grep -q "^  ChainWord2  *67 *$" && pass "ChainWord2 is 67" || fail "ChainWord2: $(screen_row 7)"
    screen_row 8 | grep -q "^  ChainReal  *0 *$" && pass "ChainReal is 0" || fail "ChainReal: $(screen_row 8)"
    screen_row 5 | grep -q "^  DisplayType  *2 *$" && pass "a colour display" || fail "DisplayType: $(screen_row 5)"
    # The notice's screen below the module's panel stays as the notice drew it.
    expect_look 25 2 78 "$black $grey plain" "  Deze diskette is gecontroleerd:  McAfee SCAN (9.11 V100): No Viruses Found  "
    expect_look 25 80 1 "- $blue plain" " "
    screen_has "Uitgegeven door de KAM-redactie" && pass "credits line kept" || fail "no credits line"
    expect_look 1 1 80 "$white $blue plain"
    keys x
    expect_normal_end "on a key"
else
    fail "no chain into the main menu module"
fi

# --- Error reports. Each case: what the folder holds, the report, and why.
# error_case NAME NUMBER SETUP WHY
error_case() {
    dir=$(folder "$1")
    (cd "$dir" && eval "$3")
    start "$1" "$dir" "$notice"
    if wait_done 15; then
        expect_code 1
        expect_restored
        grep -q "^Error $2  at pgm-ctr: [0-9]* $" "$work/$1.err" &&
            pass "$4: error $2 reported on standard error" || fail "$4: standard error: $(stderr_of)"
    else
        fail "$4: no end (a hang?)"
        kill -KILL "$(pid_of)" 2>/dev/null
    fi
}
error_case missing 53 'rm K2.ASC' "K2.ASC missing"
error_case directory 75 'rm K2.ASC; mkdir K2.ASC' "K2.ASC a directory"
error_case fifo 75 'rm K2.ASC; mkfifo K2.ASC' "K2.ASC a FIFO nobody writes to"
error_case long-line 9 'head -c 1048576 /dev/zero | tr "\\0" x >K2.ASC' "K2.ASC one line of 1 MiB (4112 lines of 255)"
twenty_one_lines() { for n in $(seq 21); do printf 'Regel %s\r\n' "$n"; done >K2.ASC; }
error_case too-many-lines 9 twenty_one_lines "K2.ASC of 21 lines"
error_case no-module 53 'rm MAIN.CHN' "MAIN.CHN missing"
# The header's console services version (bytes 10 and 11) as a build before the hand-over's
# layouts changed wrote it: refused before anything of the module runs.
earlier_build() { printf '\001\000' | dd of=MAIN.CHN bs=1 seek=10 conv=notrunc 2>/dev/null; }
error_case earlier-build 203 earlier_build "MAIN.CHN of an earlier build"

# --- The report as the user sees it: on the terminal after the screen is given back.
stderr_on_screen=1
dir=$(folder report)
rm "$dir/K2.ASC"
start report "$dir" "$notice"
if wait_done; then
    expect_code 1
    expect_restored
    wait_for "Error 53  at pgm-ctr: " 2 && pass "the report shows on the terminal" || fail "no report on the terminal"
else
    fail "no end without K2.ASC"
fi
stderr_on_screen=0

# --- Hostile contents: escapes, NUL and the other bytes that are glyphs, invalid UTF-8. They
# show as glyphs; the terminal's title, screen and modes stay the program's.
dir=$(folder hostile)
printf 'A\033]2;HIJACKED\033\\B\033[2J\033[?1049lC\033cD\r\n' >"$dir/K2.ASC"
printf 'nul\000one\001six\006bs\010so\016si\017esc\033del\177end\r\n' >>"$dir/K2.ASC"
printf 'latin1 \351\350 bad-utf8 \300\257 \355\240\200 \377!\r\n' >>"$dir/K2.ASC"
printf 'csi-8bit \233 31m red\r\n' >>"$dir/K2.ASC"
start hostile "$dir" "$notice"
if wait_for "csi-8bit" 10; then
    screen_has "A←]2;HIJACKED←\\B←[2J←[?1049lC←cD" && pass "escape sequences shown as glyphs" ||
        fail "escape line: $(grep -F 'HIJACKED' "$work/$scenario.screen")"
    screen_has "nul one☺six♠bs◘so♫si☼esc←del⌂end" && pass "NUL and control bytes shown as glyphs" ||
        fail "control line: $(grep -F 'del' "$work/$scenario.screen")"
    # Byte 255 shows as a no-break space, which looks like a blank and goes as one.
    screen_has "latin1 ΘΦ bad-utf8 └» φáÇ  !" && pass "bytes of other encodings shown as their code page glyphs" ||
        fail "encoding line: $(grep -F 'latin1' "$work/$scenario.screen")"
    screen_has "csi-8bit ¢ 31m red" && pass "an 8-bit CSI shown as a glyph" || fail "8-bit CSI line"
    title=$(tmuxc display-message -p -t "$target" '#{pane_title}')
    [ "$title" != HIJACKED ] && pass "the file did not set the terminal's title" || fail "the file set the title"
    if wait_for "ChainWord1" 10; then pass "the chain still followed"; else fail "no chain after the hostile file"; fi
    keys x
    if wait_done; then expect_code 0; expect_restored; else fail "no end after the hostile file"; fi
else
    fail "no notice for the hostile file"
fi

# The bytes that the console's print takes as control characters (bell, tab, line feed, home,
# clear screen, carriage return, cursor moves) act on the program's own screen, as the print
# rules say; the terminal itself still only gets the program's frames.
dir=$(folder controls)
printf 'bel\007tab\011lf\012vt\013ff\014cr\015fs\034gs\035rs\036us\037end\r\n' >"$dir/K2.ASC"
start controls "$dir" "$notice"
if wait_for "ChainWord1" 10; then
    pass "the chain followed the control characters"
    title=$(tmuxc display-message -p -t "$target" '#{pane_title}')
    [ "$title" != HIJACKED ] && pass "title untouched" || fail "title changed"
    keys x
    if wait_done; then expect_code 0; expect_restored; else fail "no end after the control characters"; fi
else
    fail "no chain after the control characters"
fi

finish
