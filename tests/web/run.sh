#!/usr/bin/env bash
# Installs the test's Node.js packages when the lock file changed, then runs the browser tests.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.lock-sha
want=$(sha1sum package-lock.json | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  npm ci --no-fund --no-audit --loglevel=error
  echo "$want" >"$stamp"
fi
exec node --test --test-concurrency=1 browser.test.mjs
