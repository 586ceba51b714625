#!/bin/sh
# Runs every benchmark executable of a build, then the programs side by side with a peer on a
# pseudo-terminal, then the browser edition: sh bench/run.sh <build dir>. The figures land in
# <build dir>/bench-results/, each table in a file of its own that make bench-doc writes into
# docs/performance.md.
set -eu
build="${1:?usage: bench/run.sh <build dir>}"
root="$(cd "$(dirname "$0")/.." && pwd)"
results="$build/bench-results"
mkdir -p "$results"
# Figures of an earlier run would pass for this one's.
rm -f "$results"/*.md
found=0
for benchmark in "$build"/bench/*; do
  [ -f "$benchmark" ] && [ -x "$benchmark" ] || continue
  found=1
  echo "== $(basename "$benchmark")"
  # Short runs: the per-frame figures settle within a twentieth of a second.
  "$benchmark" --benchmark_min_time=0.05 --benchmark_out="$results/$(basename "$benchmark").json"
done
[ "$found" -eq 1 ] || { echo "no benchmark executables in $build/bench" >&2; exit 1; }

# The peer, the terminal model and the 16-colour terminal entry (xterm-16color) the
# comparison needs; without them it goes on with what it has.
sh "$root/tools/ensure-packages.sh" compare || [ $? -eq 77 ]
# pyte comes with Debian's own Python, which a Python on the PATH may not see.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
echo "== terminal_compare (convert, notice and dialog --menu on an 80 x 25 pseudo-terminal)"
if command -v dialog >/dev/null 2>&1; then
  "$python" "$root/bench/terminal_compare.py" "$build" "$results/terminal_compare.md"
else
  "$python" "$root/bench/terminal_compare.py" "$build" "$results/terminal_compare.md" \
    --no-peer "dialog is not installed (sudo apt-get install dialog)"
fi

echo "== terminal_lines (every screen change against its least on three terminals, beside dialog and whiptail; slow lines)"
"$python" "$root/bench/terminal_lines.py" "$build" "$results/terminal_lines.md"

echo "== keeper_pass_on (the chain's keeper while a module floods standard error, beside cat)"
"$python" "$root/bench/keeper_pass_on.py" "$build" "$results/keeper_pass_on.md"

# The browser edition in headless chromium (and its openings in firefox-esr), once make web has
# built its site.
site="$root/build-web/site"
echo "== web_bench (the browser edition's pages in headless chromium and firefox-esr)"
sh "$root/tools/ensure-packages.sh" browser || [ $? -eq 77 ]
if [ -f "$site/convert.html" ] && [ -x /usr/bin/chromium ]; then
  sh "$root/tests/web/install_playwright.sh"
  node "$root/bench/web/web_bench.js" "$site" "$results/web_bench.md"
else
  echo "skipped: no site in $site (make web) or no chromium (apt-get install chromium)"
fi
echo "The figures are in $results; make bench-doc writes them into docs/performance.md." >&2
