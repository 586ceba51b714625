#!/bin/sh
# The terminal backend itself, under a small check program of ours in tmux (80 x 25,
# TERM=xterm-256color, UTF-8): every byte's glyph, the colours, every key the program gets,
# standard error kept off the screen, and the terminal exactly as it was on every way out.
#
#   terminal_acceptance.sh PROGRAM
set -u
program=$1
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init terminal

# The program's screen has gone with its end.
expect_screen_gone() {
  capture
  if screen_has "KAM terminal check"; then
    fail "the program's screen is still shown after its end"
  fi
}
# The settings are back, and the screen has gone.
expect_ended() {
  expect_restored
  expect_screen_gone
}

# --- Not on a terminal: a plain message and status 2, nothing drawn.
scenario=not-a-terminal
"$program" keys </dev/null >"$work/out" 2>"$work/err"
code=$?
if [ "$code" = 2 ] && [ ! -s "$work/out" ] && grep -q "terminal" "$work/err"; then
  pass "refused with status 2 and a message"
else
  fail "status $code, stdout $(wc -c <"$work/out") bytes, stderr: $(cat "$work/err")"
fi

# --- The screen, its colours, the keys, standard error kept off the screen.
start keys "$work" "$program keys"
if wait_for "mode keys"; then
  grep -qF "KAM terminal check" "$work/keys.screen" && pass "title shown" || fail "no title"
  grep -qF " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#" "$work/keys.screen" &&
    pass "control-range bytes shown as glyphs" || fail "control-range glyphs wrong"
  grep -qF "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" "$work/keys.screen" &&
    pass "upper half shown as glyphs" || fail "upper-half glyphs wrong"
  grep -qF "stray" "$work/keys.screen" && fail "standard error reached the screen"
  capture_colours
  # Yellow on blue and white on red, in the PC palette of a 256-colour terminal.
  grep -q "38;5;${yellow#5:}.*48;5;${blue#5:}.*KAM terminal check" "$work/keys.colours" &&
    pass "title in yellow on blue" || fail "title colours: $(head -1 "$work/keys.colours" | cat -v)"
  grep -q "38;5;${white#5:}.*48;5;${red#5:}.*status line" "$work/keys.colours" &&
    pass "status line in white on red" || fail "status line colours"
  keys Up Down Left Right x F1 F10 F11 F12 BSpace Home End PPage NPage IC DC Enter Tab Space
  keys -l "äé"
  expected="0+72 0+80 0+75 0+77 120 0+59 0+68 0+133 0+134 8 0+71 0+79 0+73 0+81 0+82 0+83 13 9 32 132 130"
  if wait_for "130"; then
    decoded=$(sed -n '12,13p' "$work/keys.screen" | tr -d '\n' | sed 's/ *$//')
    [ "$decoded" = "$expected" ] && pass "keys decoded" || fail "keys: '$decoded', expected '$expected'"
  else
    fail "the keys did not arrive"
  fi
  # A lone Esc ends the program.
  keys Escape
  if wait_done; then
    expect_code 0
    expect_ended
    grep -qF "stray line on standard error" "$work/keys.err" &&
      pass "standard error passed on after the restore" || fail "standard error lost"
  else
    fail "the program did not end on Esc"
  fi
else
  fail "the screen never came up"
fi

# --- A key tested for but never read stays for whatever reads the terminal next.
start peek "$work" "$program peek" "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8" 'IFS= read -r line; printf "%s" "$line" >"'"$work"'/peek.left"'
if wait_for "waiting"; then
  keys -l "z"
  # The program ends on seeing the key; Enter after that completes the shell's line.
  poll 5 process_gone "$(pid_of)"
  keys Enter
  if wait_done; then
    expect_code 0
    expect_ended
    left=$(cat "$work/peek.left")
    [ "$left" = "z" ] && pass "the tested key was left for the shell" || fail "the shell read '$left'"
  else
    fail "the program did not end on a waiting key"
  fi
else
  fail "the screen never came up"
fi

# --- An end on an error report: status 1 and the report on standard error.
start error "$work" "$program error"
if wait_done; then
  expect_code 1
  expect_ended
  grep -q "^Error 5  at pgm-ctr: [0-9]* $" "$work/error.err" &&
    pass "error report on standard error" || fail "standard error: $(cat "$work/error.err")"
else
  fail "the program did not end on its error"
fi

# --- Ctrl+C is Ctrl+Break: a normal end.
start break "$work" "$program loop"
if wait_for "tick"; then
  keys C-c
  if wait_done; then
    expect_code 0
    expect_ended
  else
    fail "Ctrl+C did not end the program"
  fi
else
  fail "the program never ticked"
fi

# --- SIGTERM and a crash: restored, then the signal takes its course.
for signal in TERM SEGV; do
  if [ "$signal" = TERM ]; then start term "$work" "$program wait"; else start crash "$work" "$program crash"; fi
  if [ "$signal" = TERM ]; then
    wait_for "waiting" && kill -TERM "$(pid_of)"
  fi
  expect_signal_end "$signal" && expect_screen_gone
done

# --- A chain: the next program takes the screen over as it stands and, at its end, restores
# the terminal to the state found before the first one started.
start chain "$work" "$program chain $work/chain.handover"
if wait_for "chained"; then
  keys q
  if wait_done; then
    expect_code 0
    expect_ended
    grep -qF "stray line before the chain" "$work/chain.err" && grep -qF "stray line after the chain" "$work/chain.err" &&
      pass "standard error of both programs passed on" || fail "standard error: $(cat "$work/chain.err")"
  else
    fail "the chained program did not end on q"
  fi
else
  fail "the chained program never showed"
fi

# --- The chained program reports the mouse as the first did, and KAM_SCREEN_READER reaches it
# too: its cursor stands on the selected item of its list.
for reader in 0 1; do
  start "chain-reader-$reader" "$work" "$program chain $work/chain-reader-$reader.handover" \
    "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 KAM_SCREEN_READER=$reader"
  if wait_for "chained"; then
    expect_mouse on "in the chained program"
    if [ $reader = 1 ]; then expect_cursor 15 5 "the chained program's selected item"; else expect_cursor 11 8 "after the chained program's text"; fi
    keys q
    wait_done && expect_restored || fail "the chained program did not end on q"
  else
    fail "the chained program never showed"
  fi
done

# --- Suspend and resume from a shell with job control (one that can resume it), resizes:
# the screen comes back whole.
start_shell resize
wait_for 'shell$' && type_text "sh -c 'echo \$\$ >$work/resize.pid; exec $program wait'" && keys Enter
if wait_for "waiting"; then
  tty=$(tmuxc display-message -p -t "$target" '#{pane_tty}')
  pid=$(cat "$work/resize.pid")
  kill -TSTP "$pid"
  wait_for "Stopped" 5 || wait_for "stopped" 1
  # Suspended, the program gives the terminal back as it was and its screen goes.
  settings_back() { [ "$(stty -F "$tty" -g)" = "$(cat "$work/resize.before")" ]; }
  if poll 5 settings_back; then pass "terminal settings restored while suspended"; else fail "settings while suspended differ"; fi
  wait_gone "KAM terminal check" 2 || fail "the screen stayed while suspended"
  type_text fg
  keys Enter
  wait_for "KAM terminal check" && pass "screen back after resume" || fail "no screen after resume"

  tmuxc resize-window -t "$target" -x 70 -y 20
  wait_for "80 x 25" && pass "a small terminal shows the request to enlarge it" || fail "no request on a small terminal"
  tmuxc resize-window -t "$target" -x 100 -y 30
  if wait_for "KAM terminal check"; then
    pass "screen back when large enough"
    # The rest of the larger terminal is in the border colour (red). Rows below the screen
    # that an erase filled whole do not show in tmux's capture at all; the writer's tests
    # check them on the virtual terminal.
    expect_look 25 81 20 "- $red plain"
  else
    fail "no screen after the terminal was enlarged"
  fi
  keys q
  wait_gone "KAM terminal check" 5
  type_text "echo \$? >'$work/resize.code'; stty -g >'$work/resize.after'; touch '$work/resize.done'"
  keys Enter
  if wait_done; then
    expect_code 0
    expect_ended
  else
    fail "the program did not end on q"
  fi
else
  fail "the screen never came up"
fi

finish
