#!/bin/sh
# The Windows edition's command line under wine, as a console user meets it: --help speaks of
# the console and of convert.exe, within 79 columns; started from a path of any length, a
# program names itself by its file.
#   wine_command_line.sh 'WINE COMMAND' CONVERT.EXE NOTICE.EXE
set -u
wine=$1 convert=$2 notice=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
pass() { echo "ok   $*"; }
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

for program in "$convert" "$notice"; do
    file=$(basename "$program")
    $wine "$program" --help </dev/null >"$work/help.crlf" 2>"$work/help.err"
    status=$?
    tr -d '\r' <"$work/help.crlf" >"$work/help"
    [ $status -eq 0 ] && [ ! -s "$work/help.err" ] && pass "$file --help: status 0, nothing on standard error" ||
        fail "$file --help: status $status, standard error: $(cat "$work/help.err")"
    head -n 1 "$work/help" | grep -qx "usage: $file \[--help | --version\]" && pass "$file --help: the usage names $file" ||
        fail "$file --help: the usage line: $(head -n 1 "$work/help")"
    grep -q "console window" "$work/help" && grep -q "README.txt" "$work/help" &&
        ! grep -qi "terminal\|manual page\|(1)" "$work/help" && pass "$file --help: worded for Windows" ||
        fail "$file --help: not worded for Windows: $(cat "$work/help")"
    long=$(awk 'length > 79' "$work/help")
    [ -z "$long" ] && pass "$file --help: within 79 columns" || fail "$file --help: wider than 79 columns: $long"
    $wine "$program" --version </dev/null >"$work/version" 2>&1
    tr -d '\r' <"$work/version" | grep -qx "$file [0-9][0-9.]*" && pass "$file --version" ||
        fail "$file --version: $(cat "$work/version")"
done

# A folder deep enough that the program's path passes 260 characters (339 here): the refusal
# off the console still begins with the program's own name.
deep=$work
for _ in 1 2 3 4 5 6; do deep=$deep/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa; done
mkdir -p "$deep"
cp "$convert" "$deep/convert.exe"
length=$(printf '%s' "Z:$deep/convert.exe" | wc -c)
$wine "$deep/convert.exe" </dev/null >"$work/refusal" 2>&1
status=$?
refusal=$(tr -d '\r' <"$work/refusal")
[ $status -eq 2 ] && [ "$refusal" = "convert: standard input and standard output must be the console" ] &&
    pass "from a path of $length characters: the refusal names convert" ||
    fail "from a path of $length characters: status $status, '$refusal'"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
