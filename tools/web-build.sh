#!/bin/sh
# The WebAssembly build through Debian's emscripten, in build-web/, of the given targets
# (every one unless told): sh tools/web-build.sh NATIVE_BUILD [TARGET...]. The native build
# lends its host tools, the module packer among them, through the file it exports. Without
# the packages it ends with status 77 after printing the install line.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:?usage: web-build.sh NATIVE_BUILD [TARGET...]}" && pwd)
shift
build="$root/build-web"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

sh "$root/tools/ensure-packages.sh" web
sh "$root/tools/check-emscripten-cache.sh"
# npm's cache in the build folder, not in the home folder.
npm_config_cache="$build/npm-cache" sh "$root/web/closure/install.sh"
emcmake cmake -S "$root" -B "$build" -G Ninja -DKAM_HOST_TOOLS="$native/host-tools.cmake" >/dev/null
# shellcheck disable=SC2046 # the target names are words
cmake --build "$build" -j "$jobs" $(for target in "$@"; do printf -- '--target %s ' "$target"; done)
