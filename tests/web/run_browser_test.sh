#!/bin/sh
# The browser test under CTest: the browser drivers installed from the lock file when they
# are not there yet, then the test in Debian's chromium and firefox-esr.
#   run_browser_test.sh SITE SCREEN_PICTURE NATIVE_MAIN_CHN K2_ASC
set -eu
here=$(cd "$(dirname "$0")" && pwd)
site=$1
if [ ! -x "${KAM_CHROMIUM:-/usr/bin/chromium}" ]; then
  echo "SKIP: chromium is not installed (apt-get install chromium)"
  exit 77
fi
if [ ! -f "$site/convert.html" ]; then
  echo "browser test: no site in $site; build it with 'make web' ('make test' does)" >&2
  exit 1
fi
sh "$here/install_playwright.sh"
exec node "$here/browser_test.js" "$@"
