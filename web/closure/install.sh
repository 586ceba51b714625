#!/bin/sh
# The closure compiler from npm, as package-lock.json pins it, into web/closure/node_modules
# when it is not there yet (npm ci, from npm's cache when it can). Without npm the site is
# built without it, only larger.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
command -v npm >/dev/null 2>&1 || { echo "closure compiler skipped: npm is not installed" >&2; exit 0; }
wanted=$(node -e "console.log(require('$here/package-lock.json').packages['node_modules/google-closure-compiler'].version)")
have=$(node -e "try { console.log(require('$here/node_modules/google-closure-compiler/package.json').version) } catch { }")
if [ "$have" != "$wanted" ]; then
  (cd "$here" && npm ci --prefer-offline --no-audit --no-fund --no-update-notifier --loglevel=error >&2)
fi
