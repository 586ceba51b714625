#!/bin/sh
# The WebAssembly build through Debian's emscripten, in build-web/: the console, the
# headless backend, the programs' libraries and the GoogleTest suites that need no terminal,
# run under node; then the number text of this build and of the native one (argument 1, the
# native build folder), compared byte for byte. Without emscripten it says so and stops
# without a failure.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native="${1:-$root/build}"
build="$root/build-web"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

if ! command -v emcmake >/dev/null 2>&1; then
  echo "web build skipped: emscripten is not installed (as root: apt-get install emscripten)" >&2
  exit 0
fi
# Debian's emscripten brings its system libraries prebuilt in a cache of its own that it
# never writes to, so it needs no writable EM_CACHE.
sh "$root/web/closure/install.sh"
emcmake cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

listing="$build/number_text_listing.txt"
node --no-experimental-fetch "$build/tools/number_text_listing.js" 10000 >"$listing"
"$native/tools/number_text_listing" 10000 | cmp - "$listing"
echo "number text: the web build and $native agree on $(wc -l <"$listing") lines" >&2
