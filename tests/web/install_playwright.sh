#!/bin/sh
# The browser drivers from npm, as package-lock.json pins them, into tests/web/node_modules
# when they are not there yet (npm ci, from npm's cache when it can): playwright-core drives
# Debian's chromium, puppeteer-core Debian's firefox-esr over WebDriver BiDi, and pngjs reads
# their screenshots. Neither driver downloads a browser of its own. Without npm, status 77.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# The browser tests run side by side and each comes here first: one at a time looks and
# installs, under a lock on the lock file, so that no two npm runs fill one node_modules.
if [ -z "${KAM_DRIVERS_LOCKED:-}" ] && command -v flock >/dev/null 2>&1; then
  KAM_DRIVERS_LOCKED=1 exec flock "$here/package-lock.json" sh "$0" "$@"
fi
for package in playwright-core puppeteer-core pngjs; do
  wanted=$(node -e "console.log(require('$here/package-lock.json').packages['node_modules/$package'].version)")
  have=$(node -e "try { console.log(require('$here/node_modules/$package/package.json').version) } catch { }")
  if [ "$have" != "$wanted" ]; then
    if ! command -v npm >/dev/null 2>&1; then
      echo "SKIP: npm is not installed, which installs the browsers' drivers (apt-get install npm)"
      exit 77
    fi
    (cd "$here" && npm ci --prefer-offline --no-audit --no-fund --no-update-notifier --loglevel=error >&2)
    break
  fi
done
