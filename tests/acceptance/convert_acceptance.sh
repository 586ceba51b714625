#!/bin/sh
# The converter as a user sees it on a real terminal: the title, the menu and its bar, every
# category's main path, the scrolling unit list, paging through results, the range note of
# the number bases, Esc backing out, and the credits and the end.
#   convert_acceptance.sh CONVERT
set -u
convert=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
. "$(dirname "$0")/../support/convert_screens.sh"
harness_init convert

default_background=$black

results_page() { wait_row 25 "                                <SPATIE> vervolg"; }

# --- Start: the title window, then the menu with its bar on the first category.
start start "$work" "$convert"
if wait_for "KAM Converteerder" 5; then
    pass "title window shown"
    check "title window gone after its pause" wait_gone "KAM Converteerder" 6
else
    fail "no title window"
fi
if menu_shown; then
    pass "main menu with its status line"
    expect_look 1 1 80 "$black $grey plain" "                              KAM Conversieprogramma                            "
    expect_look 2 2 78 "$dark_grey $black plain" "$(printf '▓%.0s' $(seq 78))"
    expect_look 25 1 80 "$black $grey plain"
    for item in "10 Temperatuur" "11 Dec/Hex/Bin" "12 Afstand" "13 Gewicht" "14 Oppervlakte" "15 Volume" \
                "16 Snelheid" "17 Preposities"; do
        row=${item%% *} name=${item#* }
        screen_row "$row" | grep -qF " $name" || fail "menu row $row does not show $name"
        # The white frame's full block, as it looks: a blank in white.
        looks "$row" 3 1 "- $white plain" " " || fail "menu row $row: frame '$seen', expected '$wanted'"
    done
    # The bar on the first item, the others black on light grey.
    expect_look 10 4 13 "$white $red plain" " Temperatuur "
    expect_look 11 4 13 "$black $grey plain" " Dec/Hex/Bin "
    keys Down
    wait_look 11 4 13 "$white $red plain" " Dec/Hex/Bin "
    expect_look 10 4 13 "$black $grey plain" " Temperatuur "
    # Up past the top stays on the first item: a Down after the Ups brings the bar to the
    # second item, and an Up takes it back.
    keys Up Up Up
    wait_look 10 4 13 "$white $red plain" " Temperatuur "
    keys Down
    wait_look 11 4 13 "$white $red plain" " Dec/Hex/Bin "
    keys Up
    wait_look 10 4 13 "$white $red plain" " Temperatuur "
else
    fail "no main menu"
fi

# --- Temperatuur: 100 degrees Celcius in every scale, back to the menu on Space.
keys Enter
if wait_for "Rankine" && wait_row 25 "      ↑↓ kiezen       │     ◄─┘ uitvoeren     │     <ESC> vorig menu"; then
    pass "temperature units listed, key help on the status line"
    expect_look 10 16 12 "$white $red plain" " Celcius    "
    keys Enter
    if wait_for "Temp. in Celcius: _" && entry_shown; then
        pass "entry window asks for the temperature"
        type_text "100"
        keys Enter
        if results_page; then
            for line in "Celcius    :    100.0000" "Kelvin     :    373.1500" "Fahrenheit :    212.0000" \
                        "Rankine    :    671.6700"; do
                screen_has "$line" && pass "result $line" || fail "no result '$line'"
            done
            keys Space
            menu_shown && pass "back to the menu after Space" || fail "no menu after the results"
            expect_look 10 4 13 "$white $red plain" " Temperatuur "
        else
            fail "no temperature results"
        fi
    else
        fail "no temperature entry window"
    fi
else
    fail "no temperature list"
fi

# --- Esc in a list backs out to the menu.
keys Enter
wait_for "Rankine" || fail "no temperature list"
keys Escape
if menu_shown && wait_gone "Rankine"; then pass "Esc in a list goes back to the menu"; else fail "Esc did not back out"; fi

# --- Dec/Hex/Bin: 255 in every base, then the range note for a value out of range.
keys Down Enter
if wait_for "Hexadecimaal"; then
    keys Enter
    wait_for "Waarde : _" || fail "no value entry"
    type_text "255"
    keys Enter
    if results_page; then
        for line in "Decimaal     : 255" "Hexadecimaal : FF" "Binair       : 11111111" "Octaal       : 377"; do
            screen_has "$line" && pass "result $line" || fail "no result '$line'"
        done
    else
        fail "no number-base results"
    fi
    keys Space
    menu_shown || fail "no menu after the number bases"
    expect_look 11 4 13 "$white $red plain" " Dec/Hex/Bin "
    keys Enter
    wait_for "Hexadecimaal" || fail "no base list"
    keys Enter
    wait_for "Waarde : _" || fail "no value entry"
    type_text "99999"
    keys Enter
    if wait_row 25 "      Betrouwbaar bereik: 0..32767, 0..7FFF, 0..111111111111111, 0..77777" 3; then
        pass "range note on the status line"
        expect_look 25 1 79 "$black $grey plain"
    else
        fail "no range note for 99999"
    fi
    # The note stays three seconds, then the program goes on by itself.
    if wait_gone "Betrouwbaar bereik" 6; then pass "range note gone after its pause"; else fail "the range note stayed"; fi
    # Whatever the entry does next (a new prompt or the value 0), Esc and Space lead back.
    for _ in 1 2 3 4; do
        capture
        if screen_has "<SPATIE> vervolg"; then keys Space; elif screen_has "Waarde : "; then keys Escape; fi
        menu_shown 1 && break
    done
    menu_shown || fail "no menu after the range note"
else
    fail "no number-base list"
fi

# --- Afstand: the scrolling list of 18 units, Mile is the 11th; 1 mile on two pages.
keys Down Enter
if wait_for "Meter           m"; then
    pass "distance list shown"
    check "Furlong listed" screen_has "Furlong       fur"
    check "the unit list's key help" screen_has "<ESC> vorig menu"
    for _ in $(seq 10); do keys Down; done
    if wait_for "Mile           mi"; then
        pass "the list scrolled Mile in"
        screen_has "Meter           m" && fail "Meter still shown after the scroll" || pass "Meter scrolled out"
        expect_look 16 13 19 "$white $red plain" " Mile           mi "
    else
        fail "no scroll"
    fi
    keys Enter
    if wait_for "Aantal Mile        : _" && entry_shown; then
        pass "the entry window asks for the miles"
        type_text "1"
        keys Enter
        if results_page && wait_for "Meter       :"; then
            screen_has "Meter       :   1609.34400000000000" && pass "1 mile is 1609.344 metres" ||
                fail "1 mile in metres: $(grep -F 'Meter' "$work/$scenario.screen")"
            for line in "Inch/Zoll   :  63360.00000000001000" "Furlong     :      8.00000000000000"; do
                screen_has "$line" && pass "result $line" || fail "no result '$line'"
            done
            keys Space
            if wait_for "Parsec" && wait_gone "Meter       :"; then
                pass "second page of results"
                screen_row 7 | grep -qF "Mile        :      1.00000000000000" &&
                    pass "page 2 starts with the 11th unit, Mile" || fail "page 2 does not start with Mile"
                for line in "n Mile      :      0.86897624190065" "Parsec      : 5.215457008412947E-14"; do
                    screen_has "$line" && pass "result $line" || fail "no result '$line'"
                done
            else
                fail "no second page"
            fi
            keys Space
            menu_shown && pass "back to the menu" || fail "no menu after the pages"
            check "the result window is closed" wait_gone "Furlong"
            expect_look 12 4 13 "$white $red plain" " Afstand     "
        else
            fail "no distance results"
        fi
    else
        fail "no entry window for Mile"
    fi
else
    fail "no distance list"
fi

# --- The other factor categories: the first unit, the value 1, every page, back to the menu.
for category in "13 Gewicht Gram" "14 Oppervlakte Barn" "15 Volume Kuub" "16 Snelheid m/s" "17 Preposities Atto"; do
    set -- $category
    keys Down Enter
    if wait_for "$3"; then
        keys Enter
        if wait_for "Aantal "; then
            type_text "1"
            keys Enter
            pages=0
            while results_page; do
                pages=$((pages + 1))
                keys Space
                menu_shown 1 && break
                [ $pages -lt 5 ] || break
            done
            if menu_shown 3; then
                pass "$2: $pages page(s) of results, back to the menu"
                expect_look "$1" 4 13 "$white $red plain"
            else
                fail "$2: no menu after the results"
            fi
        else
            fail "$2: no entry window"
        fi
    else
        fail "$2: no unit list"
    fi
done

# --- Esc in the menu: the credits, a key, and the end.
keys Escape
if wait_for "Programmeur: een medewerker van de KAM-redactie"; then
    pass "credits shown"
    expect_look 10 16 47 "$yellow $black plain" "Programmeur: een medewerker van de KAM-redactie"
    screen_has "Uitgegeven op de KAM-diskette; kopiëren verboden" && pass "credits notice" || fail "no credits notice"
    keys x
    expect_normal_end "after the credits"
else
    fail "no credits after Esc"
fi

# --- The mouse, as the terminal reports it (SGR): a press on an item moves the bar there, a press
# on the selected item opens it, the wheel over the list moves the bar, a press on the status
# line's "<ESC> stop" is Esc; releases and presses elsewhere do nothing, and are no key for
# the credits, which end on any key.
# click ROW COLUMN: a press of the main button and its release there.
click() { keys -H $(printf '\033[<0;%d;%dM\033[<0;%d;%dm' "$2" "$1" "$2" "$1" | od -An -tx1); }
wheel_down() { keys -H $(printf '\033[<65;%d;%dM' "$2" "$1" | od -An -tx1); }
start mouse "$work" "$convert"
if menu_shown; then
    click 12 8
    wait_look 12 4 13 "$white $red plain" " Afstand     "
    expect_look 10 4 13 "$black $grey plain" " Temperatuur "
    click 3 40
    click 12 8
    if wait_for "Inch/Zoll"; then
        pass "a press on the selected item opened it"
        wheel_down 7 20
        wait_look 8 13 19 "$white $red plain"
        keys Escape
        menu_shown && click 25 47
        if wait_for "Programmeur" 5; then
            pass "a press on <ESC> stop is Esc"
            # The credits end on a key: neither the press's release nor a press on no key is one.
            click 5 5
            capture
            ! process_gone "$(pid_of)" && screen_has "Programmeur" && pass "the credits stay after presses on no key" ||
                fail "the credits ended on a press on no key"
            keys x
            expect_normal_end "after the credits"
        else
            fail "no credits after a press on <ESC> stop"
        fi
    else
        fail "no unit list after a press on the selected item"
    fi
    tmuxc kill-window -t "$target" 2>/dev/null
else
    fail "no menu"
fi

# --- For a screen reader (KAM_SCREEN_READER=1) the cursor stands on the selected item's first
# cell whenever a list is shown, in the menu, a unit list as it scrolls, the number bases;
# elsewhere where the program puts it. Without the variable it stays where the program puts it.
start reader "$work" "$convert" "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 KAM_SCREEN_READER=1"
if menu_shown; then
    expect_cursor 10 4 "the menu's first item"
    keys Down
    expect_cursor 11 4 "the menu's second item after Down"
    keys Down Enter
    if wait_for "Inch/Zoll"; then
        expect_cursor 7 13 "the first unit of Afstand"
        for _ in $(seq 12); do keys Down; done
        wait_for "n Mile" 5
        expect_cursor 16 13 "the last row of the scrolled unit list"
        keys Enter
        entry_shown && expect_cursor 14 53 "the value line, where the program puts it: no list, no cursor of the list" ||
            fail "no entry window"
    else
        fail "no unit list"
    fi
    tmuxc kill-window -t "$target" 2>/dev/null
else
    fail "no menu"
fi
start plain-cursor "$work" "$convert"
if menu_shown; then
    keys Down
    wait_look 11 4 13 "$white $red plain" " Dec/Hex/Bin "
    if cursor_at 11 4; then fail "the cursor on the bar without KAM_SCREEN_READER"; else pass "the cursor where the program puts it: $cursor"; fi
    tmuxc kill-window -t "$target" 2>/dev/null
else
    fail "no menu"
fi

finish
