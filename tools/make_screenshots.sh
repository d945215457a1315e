#!/usr/bin/env bash
# Makes the README's screenshots with the replay tool: the same keys give the
# same pictures, byte for byte.  Usage: tools/make_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
replay=${1:-build}/tools/lorpavin-replay
[ -x "$replay" ] || { echo "no $replay: build first (./lorpavin.sh run quovelin builds it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp data/quovelin.dat data/courier.pfn data/test.pfn "$work"/
out=$PWD/tools/screenshots
"$replay" quovelin --dir "$work" --keys "1" --png "$out/quovelin-motion.png" >/dev/null
"$replay" quovelin --dir "$work" --keys "2" --png "$out/quovelin-forces.png" >/dev/null
"$replay" quovelin --dir "$work" --png "$out/quovelin-menu.png" >/dev/null
"$replay" darnepok --dir "$work" --keys "Right Right Right Right Right Right Right Right" \
    --png "$out/darnepok-step9.png" >/dev/null
echo "written: $(ls "$out")"
