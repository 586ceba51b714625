# Shared by the scripts that run the programs on a real terminal: runs a program in a tmux pane of 80 x 25 (TERM and locale
# as a scenario asks, xterm-256color and UTF-8 unless told), records the terminal settings
# before and after it inside the pane, its exit status and standard error, and reads back the
# screen, characters and colours. Every wait polls the screen with a time limit.
#
#   . "$(dirname "$0")/../support/tmux_harness.sh"; harness_init NAME
#   start SCENARIO FOLDER 'COMMAND' ['ENV ASSIGNMENTS']; wait_for TEXT; keys Down Enter; ...
#   finish
#
# A look at the screen after keys or a signal waits for what it looks for (wait_for,
# wait_row, wait_look, wait_until with any test of the screen), never a fixed time.
#
# With KAM_SCREEN_DUMP_DIR set, each failing scenario leaves its last screen there (text and
# the colour capture), so that a failure can be looked at as it was seen.

# The scripts that source this stand in a folder beside this one.
support=$(cd "$(dirname "$0")/../support" && pwd)
failures=0
scenario=none
# What a background the terminal's default stands for (see pane_cells.py).
default_background=d
# Colours as the 256-colour terminal shows the PC palette, in tmux's words.
black=5:16 blue=5:19 red=5:124 grey=5:145 dark_grey=5:240 yellow=5:227 white=5:231
target=

harness_init() {
    if ! command -v tmux >/dev/null 2>&1; then
        echo "SKIP: tmux is not installed, so nothing can run on a real terminal here (apt-get install tmux)"
        exit 77
    fi
    if ! command -v python3 >/dev/null 2>&1; then
        echo "SKIP: python3 is not installed; it reads the colours of the captured screen"
        exit 77
    fi
    work=$(mktemp -d)
    # The server's socket in the work folder, which goes with it: tmux leaves its sockets
    # behind in the temporary folder.
    socket="$work/tmux-$1"
    trap harness_cleanup EXIT
    trap 'exit 1' INT TERM
}

harness_cleanup() {
    tmuxc kill-server >/dev/null 2>&1
    rm -rf "$work"
}

tmuxc() { tmux -S "$socket" -f /dev/null "$@"; }

fail() {
    echo "FAIL [$scenario]: $*"
    capture 2>/dev/null
    if [ -s "$work/$scenario.screen" ]; then
        echo "--- screen:"
        cat "$work/$scenario.screen"
        echo "---"
    fi
    if [ -n "${KAM_SCREEN_DUMP_DIR:-}" ] && [ -n "$target" ]; then
        mkdir -p "$KAM_SCREEN_DUMP_DIR"
        cp "$work/$scenario.screen" "$KAM_SCREEN_DUMP_DIR/$scenario.txt" 2>/dev/null
        tmuxc capture-pane -p -e -N -t "$target" >"$KAM_SCREEN_DUMP_DIR/$scenario.ansi" 2>/dev/null
    fi
    failures=$((failures + 1))
}
pass() { echo "ok   [$scenario]: $*"; }
check() {  # check WHAT COMMAND...: passes or fails on the command's status
    what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# open_window SCENARIO: runs the scenario's script in a window of its own, of 80 x 25, in
# the one tmux session of this run; the window is the target of what follows. The script is
# the pane's process itself, whatever the user's login shell (a command of more than one word
# tmux starts without a shell).
open_window() {
    if tmuxc has-session 2>/dev/null; then
        tmuxc new-window -d -t kam -n "$1" sh "$work/$1.sh"
    else
        tmuxc new-session -d -s kam -n "$1" -x 80 -y 25 sh "$work/$1.sh"
    fi
    target="kam:$1"
}

# start SCENARIO FOLDER COMMAND [ENV [AFTER]]: a new window that runs the command in the
# folder; AFTER runs in the pane once the program is done.
start() {
    scenario=$1
    environment=${4:-TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8}
    # With stderr_on_screen=1 standard error goes to the pane, where the user would see it.
    stderr_redirect="2>'$work/$1.err'"
    [ "${stderr_on_screen:-0}" = 1 ] && stderr_redirect=
    cat >"$work/$1.sh" <<SCRIPT
cd '$2' || exit 1
trap : INT
stty -g >'$work/$1.before'
sh -c 'echo \$\$ >"$work/$1.pid"; exec env $environment $3' $stderr_redirect
echo \$? >'$work/$1.code'
stty -g >'$work/$1.after'
${5:-:}
touch '$work/$1.done'
exec sleep 600
SCRIPT
    rm -f "$work/$1.done" "$work/$1.screen"
    open_window "$1"
    poll 3 test -s "$work/$1.pid"
}

# start_shell SCENARIO [SHELL]: a new window with an interactive shell (job control on,
# prompt "shell$ "; sh unless told) in the work folder, which keeps no history (bash writes it
# as it ends, after the work folder is gone); the terminal's settings before go to
# SCENARIO.before.
start_shell() {
    scenario=$1
    cat >"$work/$1.sh" <<SCRIPT
cd '$work'
export TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='shell\$ ' HISTFILE=
stty -g >'$work/$1.before'
exec ${2:-sh} -i
SCRIPT
    open_window "$1"
}

pid_of() { cat "$work/$scenario.pid"; }
keys() { tmuxc send-keys -t "$target" "$@"; }
type_text() { tmuxc send-keys -t "$target" -l "$1"; }

capture() { tmuxc capture-pane -p -t "$target" >"$work/$scenario.screen"; }
capture_colours() { tmuxc capture-pane -p -e -N -t "$target" >"$work/$scenario.colours"; }
screen_row() { sed -n "${1}p" "$work/$scenario.screen"; }
screen_has() { grep -qF -- "$1" "$work/$scenario.screen"; }

# poll SECONDS COMMAND...: tries the command every 50 ms until it succeeds; fails when the
# time is up.
poll() {
    tries=$(($1 * 20))
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.05
        tries=$((tries - 1))
    done
    return 1
}
# wait_until SECONDS COMMAND...: the same with the screen captured before each try, for a
# command that looks at it (screen_has, screen_row, row_is, screen_is ...).
wait_until() {
    seconds=$1
    shift
    poll "$seconds" captured "$@"
}
captured() {
    capture
    "$@"
}
screen_lacks() { ! screen_has "$1"; }
# row_is ROW TEXT: that row of the screen is the text (trailing blanks aside).
row_is() { [ "$(screen_row "$1" | sed 's/ *$//')" = "$2" ]; }
# same_screen FILE FILE: two captures show the same, a full block taken as the blank it looks
# like (the writer sends either, whichever costs fewer bytes from where it stands).
same_screen() { [ "$(LC_ALL=C sed 's/\xe2\x96\x88/ /g' "$1")" = "$(LC_ALL=C sed 's/\xe2\x96\x88/ /g' "$2")" ]; }
# screen_is FILE: the screen shows what an earlier capture, kept in FILE, showed.
screen_is() { same_screen "$1" "$work/$scenario.screen"; }

# cursor_at ROW COLUMN: the pane's cursor stands on that cell (1-based); leaves where it stands
# in cursor.
cursor_at() {
    cursor=$(tmuxc display-message -p -t "$target" '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}')
    [ "$cursor" = "$1 $2" ]
}
# expect_cursor ROW COLUMN WHAT: once the cursor stands there, or after two seconds.
expect_cursor() {
    if poll 2 cursor_at "$1" "$2"; then pass "cursor at row $1, column $2: $3"; else fail "cursor at '$cursor', expected '$1 $2': $3"; fi
}

# wait_for TEXT [SECONDS]: until the screen shows the text (10 s unless told).
wait_for() { wait_until "${2:-10}" screen_has "$1"; }
# wait_gone TEXT [SECONDS]: until the screen no longer shows the text.
wait_gone() { wait_until "${2:-10}" screen_lacks "$1"; }
# wait_row ROW TEXT [SECONDS]: until that row of the screen is the text.
wait_row() { wait_until "${3:-10}" row_is "$1" "$2"; }
wait_done() { poll "${1:-10}" test -f "$work/$scenario.done"; }

# process_gone PID: the process has ended.
process_gone() { ! kill -0 "$1" 2>/dev/null; }

# look ROW COLUMN [COUNT]: "FG BG BOLD|TEXT" of a stretch of one row (see pane_cells.py); -N keeps the
# trailing blanks, which tmux otherwise leaves out even when they are coloured.
look() {
    capture_colours
    python3 "$support/pane_cells.py" "$work/$scenario.colours" "$1" "$2" "${3:-1}" "$default_background"
}
# looks ROW COLUMN COUNT "FG BG BOLD" [TEXT]: the stretch is drawn in those colours (and
# shows that text); leaves what it saw in seen and what it wanted in wanted.
looks() {
    seen=$(look "$1" "$2" "$3")
    wanted="$4|${5:-}"
    if [ -z "${5:-}" ]; then seen=${seen%%|*}"|"; fi
    [ "$seen" = "$wanted" ]
}
# expect_look ROW COLUMN COUNT "FG BG BOLD" [TEXT]: passes or fails on looks.
expect_look() {
    if looks "$@"; then
        pass "row $1 from column $2: $4${5:+ \"$5\"}"
    else
        fail "row $1 from column $2: '$seen', expected '$wanted'"
    fi
}
# wait_look: expect_look once the stretch looks so, or after two seconds: for a look at what
# keys just sent are about to change.
wait_look() {
    poll 2 looks "$@"
    expect_look "$@"
}

expect_code() {
    code=$(cat "$work/$scenario.code" 2>/dev/null)
    if [ "$code" = "$1" ]; then pass "exit status $1"; else fail "exit status '$code', expected $1"; fi
}
expect_restored() {
    if cmp -s "$work/$scenario.before" "$work/$scenario.after"; then
        pass "terminal settings restored"
    else
        fail "terminal settings differ: $(cat "$work/$scenario.before") -> $(cat "$work/$scenario.after")"
    fi
    expect_mouse off
}
# mouse_modes: whether the pane reports the mouse's presses (mode 1000) and in the SGR form
# (1006), as tmux keeps them: 11 both, 00 neither.
mouse_modes() { tmuxc display-message -p -t "$target" '#{mouse_standard_flag}#{mouse_sgr_flag}'; }
# expect_mouse on|off [WHEN]: the pane reports the mouse, in the SGR form, or not at all.
expect_mouse() {
    modes=$(mouse_modes)
    wanted=00
    [ "$1" = on ] && wanted=11
    if [ "$modes" = "$wanted" ]; then
        pass "mouse reporting $1${2:+ $2}"
    else
        fail "mouse reporting${2:+ $2}: modes 1000 and 1006 '$modes', expected '$wanted'"
    fi
}
# expect_normal_end WHAT: the program ends (WHAT says on what), with status 0, the terminal
# settings restored and nothing on standard error.
expect_normal_end() {
    if wait_done; then
        expect_code 0
        expect_restored
        [ -s "$work/$scenario.err" ] && fail "standard error: $(stderr_of)" || pass "nothing on standard error"
    else
        fail "the program did not end $1"
    fi
}
# expect_signal_end SIGNAL: the program ends on the signal, with a status that says so, and
# the terminal settings are restored. Fails (status 1) when the program does not end.
expect_signal_end() {
    if wait_done; then
        code=$(cat "$work/$scenario.code")
        [ "$code" -ne 0 ] && pass "ended by SIG$1 (status $code)" || fail "status 0 after SIG$1"
        expect_restored
    else
        fail "no end on SIG$1"
        return 1
    fi
}
# The pane's terminal settings now, as the program's end would have to leave them.
settings_now() {
    stty -F "$(tmuxc display-message -p -t "$target" '#{pane_tty}')" -g
}
stderr_of() { cat "$work/$scenario.err"; }

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
