#!/bin/sh
# Makes the README's screen pictures in docs/pictures/ from the real programs, run on the
# headless backend with scripted keys.
#
#   tools/screen_picture/make_pictures.sh [SCREEN_PICTURE]
#
# SCREEN_PICTURE is the built tool, build/tools/screen_picture/screen_picture by default.
# The converter's keys start after its title window, which stands for about three seconds.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:-$root/build/tools/screen_picture/screen_picture}
out=$root/docs/pictures
[ -x "$tool" ] || { echo "make_pictures: no screen_picture at $tool; build first" >&2; exit 1; }
mkdir -p "$out"

picture() {
    name=$1
    shift
    "$tool" "$@"
    echo "make_pictures: $name"
}

picture title            convert "WAIT=1" "$out/convert-title.svg"
picture main-menu        convert "WAIT=4 DOWN DOWN" "$out/convert-main-menu.svg"
picture distance-units   convert "WAIT=4 DOWN DOWN ENTER" "$out/convert-distance-units.svg"
# One mile: the bar on "Mile", 1 and Enter; the first page of results waits for the Space bar.
picture distance-result  convert "WAIT=4 DOWN DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER 1 ENTER" \
    "$out/convert-distance-result.svg"
picture number-bases     convert "WAIT=4 DOWN ENTER ENTER 2024 ENTER" "$out/convert-number-bases.svg"
picture credits          convert "WAIT=4 ESC" "$out/convert-credits.svg"
picture notice           notice "" "$out/notice.svg" "$root/examples/demo/K2.ASC"

# The browser edition's page, as headless chromium draws it, once make web has built the site.
site=$root/build-web/site
if [ -f "$site/convert.html" ] && [ -x /usr/bin/chromium ]; then
    sh "$root/tests/web/install_playwright.sh"
    node "$root/tests/web/screenshot.js" "$site" convert.html \
        "$("$tool" keys "WAIT=4 DOWN DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER 1 ENTER")" \
        "$out/browser-convert.png"
    echo "make_pictures: browser-convert"
fi
