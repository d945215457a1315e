#!/usr/bin/env bash
# Puts the web site together: each program as one self-contained page (its
# WebAssembly module, its data files and its script inside the one HTML file)
# and an index page linking both, with a screenshot of each made by the native
# replay tool. WASM_BUILD_DIR is an emscripten build with the targets
# quovelin_page and darnepok_page built (./lorpavin.sh web makes it).
#
#   web/make_site.sh NATIVE_BUILD_DIR WASM_BUILD_DIR SITE_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
native=$1 web_build=$2 site=$3
replay=$native/tools/lorpavin-replay
[ -x "$replay" ] || { echo "no $replay: build the native tools first" >&2; exit 1; }

mkdir -p "$site"
data=(data/quovelin.dat data/courier.pfn data/test.pfn)
for program in quovelin darnepok; do
    python3 web/page/make_page.py --program "$program" --module "$web_build/web/$program.js" \
        --data "${data[@]}" --out "$site/$program.html"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "${data[@]}" "$work"/
"$replay" quovelin --dir "$work" --keys "1" --png "$site/quovelin.png" >/dev/null
"$replay" darnepok --dir "$work" --keys "Right Right Right Right Right Right Right Right" \
    --png "$site/darnepok.png" >/dev/null
cp web/page/index.html "$site/index.html"
echo "site: $(cd "$site" && ls | tr '\n' ' ')"
