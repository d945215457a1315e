#!/usr/bin/env bash
# The long fuzz run: builds the fuzz targets with clang and the sanitizers in
# build-fuzz (the fuzz preset), then runs all of them at once for SECONDS
# seconds each (600 when not given). Each works on a scratch corpus in build-fuzz, seeded from
# tests/fuzz/corpus/; a crashing input is kept there and named in the output.
#
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"
LORPAVIN_FUZZ_SECONDS=$seconds ctest --preset fuzz -j 4 --timeout $((seconds + 300)) -V
