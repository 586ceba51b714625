#!/bin/sh
# The Windows console edition's suites under wine: cross-built into build-windows/ where the
# windows package group (tools/ensure-packages.sh) is installed or can be, skipped with a note
# where not.
#   sh tools/windows/test.sh [NATIVE_BUILD]
set -eu
native=${1:-build}
sh tools/ensure-packages.sh windows || {
  status=$?
  [ $status -eq 77 ] && echo "The Windows edition's tests under wine are skipped." >&2 && exit 0
  exit $status
}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
sh tools/windows/build.sh "$native"
# Wine's services start once and stay a minute after the last test, instead of starting again
# for each test (some 2.6 s apiece); a server that runs already refuses, and serves as well.
export WINEDEBUG=-all
wineserver -p60 2>/dev/null || true
"$wine" cmd /c exit
ctest --test-dir build-windows --output-on-failure --no-tests=error -j "${JOBS:-6}"
