#!/usr/bin/env bash
# Set up, build and run LORPAVIN on a Debian or Ubuntu machine.
#
#   ./lorpavin.sh run quovelin    build and start the launch calculator
#   ./lorpavin.sh run darnepok    build and start the launch simulator
#   ./lorpavin.sh test            build with the sanitizers and run every test
#   ./lorpavin.sh bench           build for speed and run the benchmarks
#   ./lorpavin.sh package         build the Debian package build/lorpavin_VERSION_amd64.deb
#   ./lorpavin.sh web             build the web pages into build-web/site/
#   ./lorpavin.sh packages CMD    list the Debian packages that CMD needs
#
# Each command installs the Debian packages it needs that are missing first.

set -euo pipefail
cd "$(dirname "$0")"

# What each command needs: building and running the programs, then what the
# package, the tests and the benchmarks add.
run_packages=(g++ make cmake pkg-config libpng-dev libsdl2-dev)
package_packages=("${run_packages[@]}" dpkg-dev file)
# The WebAssembly build: Debian's emscripten (3.1.6) and Node to run it.
web_packages=(emscripten nodejs)
test_packages=("${package_packages[@]}" libgtest-dev libgmock-dev clang libclang-rt-dev clang-format xvfb xdotool
               desktop-file-utils "${web_packages[@]}")
bench_packages=("${run_packages[@]}" libbenchmark-dev xvfb libx11-dev libxdamage-dev libxtst-dev time)
# The web pages: put together by Python, tested and measured in Debian's
# Chromium driven by puppeteer-core from npm, and tested in Debian's Firefox
# ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK (its WebKitWebDriver
# and MiniBrowser, through selenium-webdriver from npm).
page_packages=("${run_packages[@]}" "${web_packages[@]}" python3)
test_packages+=(python3 npm chromium firefox-esr webkit2gtk-driver)
bench_packages+=("${web_packages[@]}" python3 npm chromium)

install_packages() {  # the packages
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && continue
        # Node.js from its own distribution brings npm with it, and Debian's npm
        # package then cannot be installed beside it.
        [ "$p" = npm ] && command -v npm >/dev/null 2>&1 && continue
        missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "error: packages ${missing[*]} are missing, and installing them needs root or sudo." >&2
            echo "Install them (apt-get install ${missing[*]}) and run this again." >&2
            exit 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # the preset of CMakePresets.json
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
}

usage() {  # the comment at the top of this file
    sed -n '2,/^$/s/^# \{0,1\}//p' "$0"
    exit 2
}

# The package, built from the release build: build/lorpavin_VERSION_ARCH.deb.
version=$(sed -n 's/^project(lorpavin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
make_package() {
    build release
    (cd build && cpack -G DEB >/dev/null)
    package=build/lorpavin_${version}_$(dpkg --print-architecture).deb
    echo "package: $package"
}

# The WebAssembly build in build-wasm; its programs for Node (the replay tool,
# the number probe, some unit tests) run as node --no-experimental-fetch X.js
# (the loader of emscripten 3.1.6 takes Node's own fetch for a browser's).
# Emscripten's ports download their libraries and are never used.
build_wasm() {  # then the targets to build
    install_packages "${web_packages[@]}"
    # Emscripten's JS optimizer needs Debian's Node modules (acorn).
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-wasm -j "$jobs" --target "$@"
}

case "${1:-}" in
    run)
        program=${2:-}
        case "$program" in
            quovelin) folder=calculator ;;
            darnepok) folder=simulator ;;
            *) echo "usage: $0 run quovelin|darnepok" >&2; exit 2 ;;
        esac
        install_packages "${run_packages[@]}"
        build release
        # The programs find their files in the folder they run in.
        cd data && exec "../build/$folder/$program"
        ;;
    test)
        install_packages "${test_packages[@]}"
        tools/check_format.sh
        # The tests compare the native build with the WebAssembly one.
        build_wasm wasm_checks quovelin_page darnepok_page
        cmake --preset test -DLORPAVIN_WASM_DIR="$PWD/build-wasm" >/dev/null
        cmake --build --preset test -j "$jobs"
        ctest --preset test -j "$jobs"
        # The fuzz targets need clang's libFuzzer; each runs for a bounded time
        # (20 s; tools/fuzz.sh runs them longer). Only they are built here.
        build fuzz
        ctest --preset fuzz -j "$jobs"
        # The Debian package, made as `package` makes it, checked as a user gets it.
        make_package
        bash tests/package_test.sh "$package" "$version" build build-test/tools/lorpavin-replay build-test/data/window_probe
        # The web pages in headless Chromium and Firefox, against the test
        # build's replay tool and the desktop window's scaling.
        web/make_site.sh build-test build-wasm build-web/site
        web/tests/run.sh build-test build-web/site
        ;;
    bench)
        install_packages "${bench_packages[@]}"
        build bench
        for b in build-bench/bench/*_bench; do "$b"; done
        bench/measure_window.sh build-bench
        bench/measure_replay.sh build-bench
        # The web pages in headless Chromium, each beside a bare page that
        # holds the same module.
        build_wasm quovelin_page darnepok_page
        web/make_site.sh build-bench build-wasm build-bench/site
        web/tests/measure.sh build-bench/site
        ;;
    package)
        install_packages "${package_packages[@]}"
        make_package
        ;;
    web)
        install_packages "${page_packages[@]}"
        build release
        build_wasm quovelin_page darnepok_page
        web/make_site.sh build build-wasm build-web/site
        ;;
    packages)
        case "${2:-}" in
            run) echo "${run_packages[*]}" ;;
            test) echo "${test_packages[*]}" ;;
            bench) echo "${bench_packages[*]}" ;;
            package) echo "${package_packages[*]}" ;;
            web) echo "${page_packages[*]}" ;;
            *) usage ;;
        esac
        ;;
    *)
        usage
        ;;
esac
