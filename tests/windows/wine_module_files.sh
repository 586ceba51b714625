#!/bin/sh
# The files the notice's chain writes on Windows, under wine in tmux, as a user meets them: a
# module file that a notice ended by force left in the temporary folder is gone after the next
# chain; a temporary folder that is missing gives way to the user's local application data;
# with neither to write in, the report names the temporary folder as the cause.
#   wine_module_files.sh 'WINE COMMAND' NOTICE.EXE WINDOWS_DEMO
set -u
wine=$1 notice=$2 demo=$3
. "$(dirname "$0")/../support/tmux_harness.sh"
harness_init wine-files

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# run NAME TEMP LOCALAPPDATA: the notice in a copy of the demo folder, started by a command
# script that sets the folders, as the user's environment would.
run() {
    mkdir -p "$work/$1"
    cp "$demo/K2.ASC" "$demo/MAIN.CHN" "$work/$1/"
    printf '@set "TEMP=%s"\r\n@set "TMP=%s"\r\n@set "LOCALAPPDATA=%s"\r\n@%s\r\n@exit /b %%errorlevel%%\r\n' \
        "$(windows_path "$2")" "$(windows_path "$2")" "$(windows_path "$3")" "$(windows_path "$notice")" >"$work/$1.cmd"
    start "$1" "$work/$1" "$wine cmd /c $work/$1.cmd" "TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8"
}

# chained: the chain reaches the demo module, which ends on a key, and the notice with it.
chained() {
    if wait_for "ChainWord1" 30; then
        keys x
        wait_done 20 && expect_code 0 || fail "the chain did not end"
    else
        fail "no chain into the main menu module"
    fi
}

module_files() { find "$1" -name 'kam-*' 2>/dev/null | wc -l; }

# A notice ended by force leaves its module file; process numbers are multiples of 4, so 999999
# is no running keeper's.
mkdir -p "$work/temp"
head -c 4096 /dev/zero >"$work/temp/kam-module-999999-1.exe"
run left "$work/temp" "$work/local"
chained
[ "$(module_files "$work/temp")" -eq 0 ] && pass "the file left behind is removed, and the chain's own" ||
    fail "module files in the temporary folder: $(ls "$work/temp")"

mkdir -p "$work/local"
run no-temp "$work/missing" "$work/local"
chained
[ -d "$work/local/KAM" ] && [ "$(module_files "$work/local/KAM")" -eq 0 ] &&
    pass "without a temporary folder the chain goes through the local application data, nothing left" ||
    fail "the local application data folder: $(ls -R "$work/local" 2>&1)"

run nowhere "$work/missing" "$work/missing/local"
if wait_done 30; then
    expect_code 1
    grep -q "^Error 53  at pgm-ctr: [0-9]* " "$work/nowhere.err" && pass "the report: error 53" ||
        fail "no report of error 53: $(cat "$work/nowhere.err")"
    grep -qF "notice: the module MAIN.CHN cannot be written to the temporary folder $(windows_path "$work/missing")\\ (" \
        "$work/nowhere.err" && pass "the cause names the temporary folder" || fail "no cause: $(cat "$work/nowhere.err")"
else
    fail "the notice did not end without a folder to write in"
fi
finish
