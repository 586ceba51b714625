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
sh tools/windows/build.sh "$native"
# Wine, with its prefix and server folder in the build tree, as the build made them.
. build-windows/wine-env.sh
# Wine's services start once, here, and stay until a minute after the last test, instead of
# starting again for each test (some 2.6 s apiece) and holding its output open; they end with
# the tests. A server that runs already refuses, and serves as well.
wineserver -p60 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
"$wine" cmd /c exit </dev/null >/dev/null 2>&1
status=0
ctest --test-dir build-windows --output-on-failure --no-tests=error -j "${JOBS:-6}" || status=$?
python3 tools/skipped-tests.py build-windows
exit $status
