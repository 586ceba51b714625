#!/bin/sh
# The WebAssembly build (tools/web-build.sh) in build-web/: the console, the headless
# backend, the programs' libraries and the GoogleTest suites that need no terminal, run
# under node; then the number text of this build and of the native one (argument 1, the
# native build folder), compared byte for byte. Without emscripten it prints the install line
# and ends with status 77, which make test takes as "skip".
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$root/build}" && pwd)
build="$root/build-web"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

sh "$root/tools/web-build.sh" "$native"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?
python3 "$root/tools/skipped-tests.py" "$build"
[ $status -eq 0 ] || exit $status

listing="$build/number_text_listing.txt"
node --no-experimental-fetch "$build/tools/number_text_listing.js" 10000 >"$listing"
"$native/tools/number_text_listing" 10000 | cmp - "$listing"
echo "number text: the web build and $native agree on $(wc -l <"$listing") lines" >&2
