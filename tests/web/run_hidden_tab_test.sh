#!/bin/sh
# The hidden tab test under CTest: real headful chromium and firefox-esr on an X server of
# their own (xvfb-run), the browser drivers installed as for the browser test.
#   run_hidden_tab_test.sh SITE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "${KAM_CHROMIUM:-/usr/bin/chromium}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: the hidden tab test needs chromium and xvfb-run (apt-get install chromium xvfb xauth)"
  exit 77
fi
if [ ! -f "$1/notice.html" ]; then
  echo "hidden tab test: no site in $1; build it with 'make web' ('make test' does)" >&2
  exit 1
fi
sh "$here/install_playwright.sh"
exec xvfb-run -a -s "-screen 0 1280x1024x24" node "$here/hidden_tab_test.js" "$1"
