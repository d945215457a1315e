#!/usr/bin/env bash
# Writes the golden screens (tests/golden/*.png), their texts (*.screen.txt)
# and text outputs (*.txt) anew from the programs as they are, and the sharp
# scaler's picture (the motion screen scaled to 920 x 690) from the window's
# conversion, for a change that is meant to alter them; the tests only
# compare. A file is rewritten only when its pixels or text change, and each
# one that is, is named: look at those pictures and texts before committing.
# Usage: tools/update_golden.sh (builds the test preset's golden_update first)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset test >/dev/null
cmake --build --preset test -j6 --target golden_update >/dev/null
build-test/tests/golden_update tests/golden
