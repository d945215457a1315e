#!/usr/bin/env bash
# The web figures: the pages of SITE_DIR in Debian's headless Chromium, each
# beside a bare page with the same module (measure.mjs), with the test
# command's pinned puppeteer-core, installed first when it is not there yet.
#
#   web/tests/measure.sh SITE_DIR     (RUNS=15 IDLE_SECONDS=20 by default)
set -euo pipefail
site=$(realpath "$1")
cd "$(dirname "$0")"
./install.sh
echo "measuring the web pages in headless Chromium (${RUNS:-15} runs)..." >&2
LORPAVIN_IDLE_SECONDS=${IDLE_SECONDS:-20} exec node measure.mjs "$site" "${RUNS:-15}"
