#!/bin/sh
# emscripten keeps its prebuilt system libraries in a cache that its first run lays out: the
# build needs to write there (as root, or with EM_CACHE set to a folder of one's own). Until
# then it ends with status 77, which make test takes as "skip".
set -eu
cache=${EM_CACHE:-$(em-config CACHE 2>/dev/null || echo /usr/share/emscripten/cache)}
if [ ! -w "$cache" ] && [ ! -e "$cache/sysroot_install.stamp" ]; then
  echo "emscripten's cache $cache is not writable and not yet laid out." >&2
  echo "Run 'make web' once as root, or set EM_CACHE to a writable folder." >&2
  exit 77
fi
