#!/usr/bin/env bash
# The browser tests: the pages of SITE_DIR in Debian's headless Chromium and
# Firefox ESR, compared with the native replay tool of BUILD_DIR and with the
# desktop window's scaling (its tests/sharp_scale_probe). Installs the pinned
# puppeteer-core from package-lock.json first when it is not there yet.
#
#   web/tests/run.sh BUILD_DIR SITE_DIR
set -euo pipefail
build=$(realpath "$1") site=$(realpath "$2")
cd "$(dirname "$0")"
./install.sh
exec node browser_test.mjs "$site" "$build/tools/lorpavin-replay" ../../data ../../screen/font/vga16.psf "$build/tests/sharp_scale_probe"
