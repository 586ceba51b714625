#!/bin/sh
# playwright-core from npm, as package-lock.json pins it, into tests/web/node_modules when it
# is not there yet (npm ci, from npm's cache when it can). It drives Debian's chromium; it
# downloads no browser of its own.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
wanted=$(node -e "console.log(require('$here/package-lock.json').packages['node_modules/playwright-core'].version)")
have=$(node -e "try { console.log(require('$here/node_modules/playwright-core/package.json').version) } catch { }")
if [ "$have" != "$wanted" ]; then
  (cd "$here" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >&2)
fi
