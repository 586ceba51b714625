# The converter's status lines as its scripts wait for them; sourced after tmux_harness.sh.
menu_status="  Door: KAM-redactie▐ ↑↓ kiezen │ ◄─┘ start │ <ESC> stop▌Uitgave: KAM-diskette"
entry_status="                               Voer een waarde in"
# menu_shown [SECONDS]: until the main menu's status line is on row 25.
menu_shown() { wait_row 25 "$menu_status" "${1:-10}"; }
# entry_shown: until an entry window's status line is on row 25.
entry_shown() { wait_row 25 "$entry_status"; }
