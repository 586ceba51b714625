#!/bin/sh
# Runs every benchmark executable of a build, then the programs side by side with a peer on a
# pseudo-terminal, which writes its table into docs/performance.md: sh bench/run.sh <build dir>
set -eu
build="${1:?usage: bench/run.sh <build dir>}"
root="$(cd "$(dirname "$0")/.." && pwd)"
found=0
for benchmark in "$build"/bench/*; do
  [ -f "$benchmark" ] && [ -x "$benchmark" ] || continue
  found=1
  echo "== $(basename "$benchmark")"
  # Short runs: the per-frame figures settle within a twentieth of a second.
  "$benchmark" --benchmark_min_time=0.05
done
[ "$found" -eq 1 ] || { echo "no benchmark executables in $build/bench" >&2; exit 1; }

# The peer, the terminal model and the 16-colour terminal entry (xterm-16color) the
# comparison needs, all Debian packages.
missing=""
command -v dialog >/dev/null 2>&1 || missing="$missing dialog"
for package in python3-pyte ncurses-term; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing" >&2
    { DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing ||
      { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing; }; } >&2
  else
    echo "Missing packages for the comparison. Install them with:" >&2
    echo "  sudo apt-get install$missing" >&2
  fi
fi
# pyte comes with Debian's own Python, which a Python on the PATH may not see.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
echo "== terminal_compare (convert, notice and dialog --menu on an 80 x 25 pseudo-terminal)"
if command -v dialog >/dev/null 2>&1; then
  "$python" "$root/bench/terminal_compare.py" "$build" "$root/docs/performance.md"
else
  "$python" "$root/bench/terminal_compare.py" "$build" "$root/docs/performance.md" \
    --no-peer "dialog is not installed (sudo apt-get install dialog)"
fi

# The browser edition in headless chromium, once make web has built its site.
site="$root/build-web/site"
echo "== web_bench (the browser edition's pages in headless chromium)"
if [ -f "$site/convert.html" ] && [ -x /usr/bin/chromium ]; then
  sh "$root/tests/web/install_playwright.sh"
  node "$root/bench/web/web_bench.js" "$site" "$root/docs/performance.md"
else
  echo "skipped: no site in $site (make web) or no chromium (apt-get install chromium)"
fi
