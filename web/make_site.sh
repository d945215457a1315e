#!/usr/bin/env bash
# Puts the web site together: each program as one self-contained page (its
# WebAssembly module, its data files and its script inside the one HTML file)
# and an index page linking both, with a screenshot of each made by the native
# replay tool inside it; and what makes the site an installable web app that
# works without the network: a manifest and icons per program and a service
# worker. WASM_BUILD_DIR is the emscripten build of the pages (the wasm-pages
# preset; ./lorpavin.sh web makes it).
#
#   web/make_site.sh NATIVE_BUILD_DIR WASM_BUILD_DIR SITE_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
native=$1 web_build=$2 site=$3
replay=$native/tools/lorpavin-replay icon_tool=$native/tools/lorpavin-icon
for tool in "$replay" "$icon_tool"; do
    [ -x "$tool" ] || { echo "no $tool: build the native tools first" >&2; exit 1; }
done

mkdir -p "$site"
# Each page holds the files its program reads, and no others.
declare -A files=([quovelin]="data/quovelin.dat data/courier.pfn" [darnepok]="data/test.pfn")
for program in quovelin darnepok; do
    # shellcheck disable=SC2086 # the names hold no blanks
    python3 web/page/make_page.py --program "$program" --module "$web_build/web/$program.js" \
        --data ${files[$program]} --out "$site/$program.html"
done
data=(data/quovelin.dat data/courier.pfn data/test.pfn)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "${data[@]}" "$work"/
"$replay" quovelin --dir "$work" --keys "1" --png "$site/quovelin.png" >/dev/null
"$replay" darnepok --dir "$work" --keys "Right Right Right Right Right Right Right Right" \
    --png "$site/darnepok.png" >/dev/null
# The app icons from the squares of the screens the desktop icons show
# (data/CMakeLists.txt).
icon() {  # program keys x y side
    "$replay" "$1" --dir "$work" --keys "$2" --raw "$work/$1.raw" >/dev/null
    for size in 192 512; do "$icon_tool" "$work/$1.raw" "$3" "$4" "$5" "$size" "$site/$1-$size.png"; done
}
icon quovelin "1" 344 192 256
icon darnepok "Right Right Right Right Right Right Right Right" 192 120 256
# The manifests, the service worker and the index page with its pictures inside.
python3 web/page/make_app.py --site "$site"
echo "site: $(cd "$site" && ls | tr '\n' ' ')"
