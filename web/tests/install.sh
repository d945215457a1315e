#!/usr/bin/env bash
# The pinned puppeteer-core of package-lock.json in web/tests/node_modules,
# installed (npm ci) when it is not there yet or the lock file changed.
set -euo pipefail
cd "$(dirname "$0")"
if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
    npm ci --no-audit --no-fund --loglevel=error >/dev/null
    cp package-lock.json node_modules/.installed-lock.json
fi
