#!/usr/bin/env bash
# Set up, build and run LORPAVIN on a Debian or Ubuntu machine.
#
#   ./lorpavin.sh run quovelin    build and start the launch calculator
#   ./lorpavin.sh run darnepok    build and start the launch simulator
#   ./lorpavin.sh test            build with the sanitizers and run every test
#   ./lorpavin.sh bench           build for speed and run the benchmarks
#   ./lorpavin.sh package         build the Debian package build/lorpavin_VERSION_amd64.deb
#   ./lorpavin.sh package --arch arm64   ... for 64-bit ARM: build-arm64/lorpavin_VERSION_arm64.deb
#   ./lorpavin.sh test --arch arm64      test the arm64 build and package through qemu-user
#   ./lorpavin.sh web             build the web pages into build-web/site/
#   ./lorpavin.sh deps CMD        install the Debian packages CMD needs that are missing
#   ./lorpavin.sh packages CMD    list the Debian packages that CMD needs
#
# Each command runs its deps step first, so no build stops to install packages.

set -euo pipefail
cd "$(dirname "$0")"

# What each command needs: building and running the programs, then what the
# package, the tests and the benchmarks add.
run_packages=(g++ make cmake pkg-config libpng-dev libsdl2-dev)
package_packages=("${run_packages[@]}" dpkg-dev file)
# The WebAssembly build: Debian's emscripten (3.1.6) and Node to run it.
web_packages=(emscripten nodejs)
test_packages=("${package_packages[@]}" libgtest-dev libgmock-dev clang libclang-rt-dev clang-format xvfb xdotool x11-utils
               xclip desktop-file-utils lintian appstream man-db "${web_packages[@]}")
bench_packages=("${run_packages[@]}" libbenchmark-dev xvfb libx11-dev libxdamage-dev libxtst-dev time)
# The web pages: put together by Python, tested and measured in Debian's
# Chromium driven by puppeteer-core from npm, and tested in Debian's Firefox
# ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK (its WebKitWebDriver
# and MiniBrowser, through selenium-webdriver from npm).
page_packages=("${run_packages[@]}" "${web_packages[@]}" python3)
test_packages+=(python3 npm chromium firefox-esr webkit2gtk-driver)
bench_packages+=("${web_packages[@]}" python3 npm chromium)

packages_of() {  # the command: its packages, on one line
    case $1 in
        run) echo "${run_packages[*]}" ;;
        test) echo "${test_packages[*]}" ;;
        bench) echo "${bench_packages[*]}" ;;
        package) echo "${package_packages[*]}" ;;
        web) echo "${page_packages[*]}" ;;
        *) return 1 ;;
    esac
}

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

deps() {  # the command
    local packages
    packages=$(packages_of "$1") || usage
    # shellcheck disable=SC2086 # one word a package
    install_packages $packages
}

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # the preset of CMakePresets.json
    run_quiet_step "configure-$1" cmake --preset "$1"
    cmake --build --preset "$1" -j "$jobs"
}

# A step of `test`: its output is shown and kept in build-logs/STEP.log, and
# when it fails the script names the step and its log as it ends.
step="" step_log=""
run_step() {  # STEP COMMAND...
    step=$1
    step_log=build-logs/$1.log
    shift
    mkdir -p build-logs
    "$@" 2>&1 | tee "$step_log"
    step=""
}
# A step whose output only matters when it fails (configuring, packaging):
# its output goes to its log alone, and when it fails its end is shown. It
# may run inside another step, which goes on afterwards and, failing, names
# itself too.
run_quiet_step() {  # STEP COMMAND...
    local outer_step=$step outer_log=$step_log
    step=$1
    step_log=build-logs/$1.log
    shift
    mkdir -p build-logs
    if ! "$@" >"$step_log" 2>&1; then
        tail -n 20 "$step_log" >&2
        [ -n "$outer_step" ] && echo "lorpavin.sh: the step '$step' failed; its log: $step_log" >&2
        return 1
    fi
    step=$outer_step step_log=$outer_log
}
report_failed_step() {
    local status=$?
    [ "$status" -ne 0 ] && [ -n "$step" ] && echo "lorpavin.sh: the step '$step' failed (status $status); its log: $step_log" >&2
    [ "$BASHPID" != "$$" ] || end_beside
    return "$status"
}
trap report_failed_step EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Steps that run beside the others: a function of steps in the background,
# in a process group of its own that ends with the script. Each step's
# output goes to its log alone, shown when the function is waited for; a
# failing step names itself with its log as it fails.
declare -A beside_pid=()
start_beside() {  # FUNCTION
    set -m
    (
        trap report_failed_step EXIT
        "$1"
    ) &
    set +m
    beside_pid[$1]=$!
}
beside_step() {  # STEP COMMAND...
    step=$1
    step_log=build-logs/$1.log
    shift
    mkdir -p build-logs
    "$@" >"$step_log" 2>&1
    step=""
}
wait_beside() {  # FUNCTION STEP...: its steps' logs
    local status=0 s
    wait "${beside_pid[$1]}" || status=$?
    unset "beside_pid[$1]"
    shift
    for s in "$@"; do [ ! -f "build-logs/$s.log" ] || cat "build-logs/$s.log"; done
    return "$status"
}
end_beside() {
    local pid
    for pid in "${beside_pid[@]}"; do kill -- -"$pid" 2>/dev/null || true; done
}

usage() {  # the comment at the top of this file
    sed -n '2,/^$/s/^# \{0,1\}//p' "$0"
    exit 2
}

# The package, built from the release build: build/lorpavin_VERSION_ARCH.deb.
version=$(sed -n 's/^project(lorpavin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=build/lorpavin_${version}_$(dpkg --print-architecture 2>/dev/null || echo amd64).deb
make_package() {
    build release
    run_quiet_step cpack cpack -G DEB --config build/CPackConfig.cmake
    echo "package: $package"
}

# The WebAssembly build in build-wasm; its programs for Node (the replay tool,
# the number probe, some unit tests) run as node --no-experimental-fetch X.js
# (the loader of emscripten 3.1.6 takes Node's own fetch for a browser's).
# Emscripten's ports download their libraries and are never used. The preset
# points NODE_PATH at Debian's Node modules, which emscripten's JS optimizer
# needs (acorn).
build_wasm() {  # then the targets to build
    run_quiet_step configure-wasm cmake --preset wasm
    cmake --build --preset wasm -j "$jobs" --target "$@"
}
# The web pages' modules in build-wasm-pages: a build of their own, which
# catches a run's end only (CMakeLists.txt).
build_pages() {
    run_quiet_step configure-pages cmake --preset wasm-pages
    cmake --build --preset wasm-pages -j "$jobs"
}

# 64-bit ARM Linux (--arch arm64): on an x86-64 machine, a cross build with
# Debian's aarch64 compiler against an arm64 root of Debian 12 packages in
# build-arm64/root (arm64/make_root.sh; nothing of this machine's own package
# set changes), its icons drawn by the native build's tools, its programs and
# tests run through qemu-user. On an arm64 machine the plain commands build
# the same natively.
arm64_packages=(g++-aarch64-linux-gnu mmdebstrap)
arm64_test_packages=("${arm64_packages[@]}" qemu-user-static)
arm64() {  # package|test
    local command=$1 native=build before
    if [ "$(dpkg --print-architecture)" = arm64 ]; then
        "$0" "$command"
        return
    fi
    before=$(installed_versions)
    if [ "$command" = test ]; then
        install_packages "${test_packages[@]}" "${arm64_test_packages[@]}"
        command -v qemu-aarch64-static >/dev/null 2>&1 ||
            { echo "error: --arch arm64 tests run the arm64 programs through qemu-aarch64-static, which is missing (Debian package qemu-user-static)" >&2; exit 1; }
    else
        install_packages "${package_packages[@]}" "${arm64_packages[@]}"
    fi
    arm64/make_root.sh build-arm64/root
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs" --target lorpavin-replay lorpavin-icon
    local host_tools=(-DLORPAVIN_HOST_REPLAY="$PWD/$native/tools/lorpavin-replay"
                      -DLORPAVIN_HOST_ICON="$PWD/$native/tools/lorpavin-icon")
    # To be tested, the build has the tests too (arm64-test, the same folder
    # and the same programs): one build makes the package and runs the tests.
    local preset=arm64
    [ "$command" = test ] && preset=arm64-test
    cmake --preset "$preset" "${host_tools[@]}" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    (cd build-arm64 && cpack -G DEB >/dev/null)
    package=build-arm64/lorpavin_${version}_arm64.deb
    echo "package: $package"
    [ "$command" = test ] || return 0
    # The unit tests and the window tests, built for arm64, through qemu-user.
    # The window scripts mostly wait on their X servers: more tests run at
    # once than there are cores.
    ctest --preset arm64-test -j "$((jobs + 4))"
    # The package as a user gets it, its programs through qemu-user, against
    # the native replay tool; the arm64 replay tool against the native
    # release build's, the arm64 number probe against the native test build's.
    local qemu=(qemu-aarch64-static -L "$PWD/build-arm64/root")
    bash tests/package_test.sh "$package" "$version" build-arm64 "$native/tools/lorpavin-replay" \
        build-arm64/data/emulated/window_probe arm64 "${qemu[@]}"
    cmake --preset test -DLORPAVIN_ARM64_DIR="$PWD/build-arm64" \
        -DLORPAVIN_ARM64_NATIVE_REPLAY="$PWD/$native/tools/lorpavin-replay" >/dev/null
    cmake --build --preset test -j "$jobs" --target arm64_differential_test
    ctest --preset test -j "$jobs" -R '^arm64[.]'
    bash tests/arm64_bad_input_test.sh
    # This machine's packages: none upgraded, downgraded or removed.
    local changed
    changed=$(comm -23 <(echo "$before") <(installed_versions))
    [ -z "$changed" ] || { echo "FAIL: host packages changed: $changed" >&2; exit 1; }
    echo "PASS: arm64"
}
installed_versions() {  # package:architecture version, sorted
    dpkg-query -W -f '${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' | awk '$1 == "ii" { print $2, $3 }' | sort
}

# The steps of `test` that run beside the others.
soft_steps() {
    beside_step soft-build build soft
    beside_step soft ctest --preset soft -j "$jobs"
}
fuzz_build() {
    beside_step fuzz-build build fuzz
}
fuzz_steps() {
    beside_step fuzz ctest --preset fuzz -j 1
}
# The Debian package: built from the start at the lowest priority, on what
# the other builds leave idle, by GCC, without a warning (the test build is
# clang's: the programs compile cleanly with both); then, once the test build
# has its replay tool and window probe, checked as a user gets it, at the
# tests' priority, as the check waits on its programs' windows.
package_build() {
    beside_step package at_lowest_priority make_package
    beside_step package-warnings no_warnings build-logs/package.log
}
package_check() {
    beside_step package-check bash tests/package_test.sh "$package" "$version" build build-test/tools/lorpavin-replay \
        build-test/data/window_probe
}
at_lowest_priority() {  # COMMAND...
    (
        renice -n 19 -p "$BASHPID" >/dev/null
        "$@"
    )
}
no_warnings() {  # LOG
    ! grep -n 'warning:' "$1" || { echo "FAIL: the release build warns (the lines of $1 above)" >&2; return 1; }
}
# The web pages in headless Chromium, Firefox ESR and WebKitGTK, against the
# test build's replay tool and the desktop window's scaling: Chromium's tests
# and the other two engines' at once, in two processes, as each mostly waits
# on its browser.
browser_steps() {
    beside_step site web/make_site.sh build-test build-wasm-pages build-web/site
    beside_step puppeteer web/tests/install.sh
    LORPAVIN_BROWSER_TESTS='^(firefox|webkit): ' beside_step browser-engines \
        web/tests/run.sh build-test build-web/site &
    local engines=$!
    LORPAVIN_BROWSER_TESTS='^chromium: ' beside_step browser web/tests/run.sh build-test build-web/site
    wait "$engines" || { step=browser-engines step_log=build-logs/browser-engines.log; return 1; }
}

case "${1:-}" in
    run)
        program=${2:-}
        case "$program" in
            quovelin) folder=calculator ;;
            darnepok) folder=simulator ;;
            *) echo "usage: $0 run quovelin|darnepok" >&2; exit 2 ;;
        esac
        deps run
        build release
        # The programs find their files in the folder they run in.
        cd data && exec "../build/$folder/$program"
        ;;
    test)
        if [ "${2:-}" = --arch ] && [ "${3:-}" = arm64 ]; then arm64 test; exit; fi
        deps test
        run_step format tools/check_format.sh
        # The soft build: the number model on the software x87 format, with a
        # 64-bit long double and no 128-bit integer type. Its number tests run
        # here; the test build compares its replay tool with the native one.
        # Only x86 compilers have -mlong-double-64: elsewhere long double is not
        # the x87 format to begin with, and the test build itself is that test.
        # It builds beside the WebAssembly build and the test build, which keep
        # the cores busy while it waits on its one-after-another targets; so
        # do the fuzz targets (clang's libFuzzer; only they are built there).
        soft_dir=""
        case "$(uname -m)" in
            x86_64 | i?86)
                start_beside soft_steps
                soft_dir=$PWD/build-soft
                ;;
        esac
        start_beside fuzz_build
        start_beside package_build
        # The tests compare the native build with the WebAssembly one.
        run_step wasm build_wasm wasm_checks
        run_step pages build_pages
        run_quiet_step configure cmake --preset test -DLORPAVIN_WASM_DIR="$PWD/build-wasm" -DLORPAVIN_SOFT_DIR="$soft_dir" \
            -DLORPAVIN_ARM64_DIR=
        # The browser tests mostly wait: they run beside the rest of the test
        # build and the tests, once the tools they use are built.
        run_step tools cmake --build --preset test -j "$jobs" --target lorpavin-replay lorpavin-icon sharp_scale_probe
        start_beside browser_steps
        # The build a little below their priority, so that pages they time
        # keep their pace.
        run_step build nice -n 5 cmake --build --preset test -j "$jobs"
        [ -z "$soft_dir" ] || wait_beside soft_steps soft-build soft
        wait_beside fuzz_build fuzz-build
        # The Debian package, made as `package` makes it.
        wait_beside package_build package package-warnings
        start_beside package_check
        # The fuzz targets, one at a time: each runs a fixed number of inputs
        # (tests/fuzz/CMakeLists.txt; tools/fuzz.sh runs them for a time).
        start_beside fuzz_steps
        # The window tests mostly wait on their X server: two more tests run
        # at once than there are cores.
        run_step ctest ctest --preset test -j "$((jobs + 2))"
        wait_beside browser_steps site puppeteer browser browser-engines
        wait_beside fuzz_steps fuzz
        wait_beside package_check package-check
        ;;
    bench)
        deps bench
        build bench
        build bench-soft
        echo "Each benchmark program says \"Library was built as DEBUG\": that is Debian's build of the"
        echo "Google Benchmark library (libbenchmark-dev), not the project's code, which is built as Release here."
        # The window's benchmark on a virtual X server of its own, never on the user's display.
        for b in build-bench/bench/*_bench; do
            case $b in
                */window_bench) bench/on_own_display.sh 1920x1080x24 "$b" ;;
                *) "$b" ;;
            esac
        done
        bench/measure_soft.sh build-bench build-bench-soft
        bench/measure_window.sh build-bench
        bench/measure_replay.sh build-bench
        # The web pages in headless Chromium, each beside a bare page that
        # holds the same module.
        build_pages
        web/make_site.sh build-bench build-wasm-pages build-bench/site
        web/tests/measure.sh build-bench/site
        (cd web/tests && node measure_texts.mjs ../../build-bench/site)
        ;;
    package)
        if [ "${2:-}" = --arch ] && [ "${3:-}" = arm64 ]; then arm64 package; exit; fi
        deps package
        make_package
        ;;
    web)
        deps web
        build release
        build_pages
        web/make_site.sh build build-wasm-pages build-web/site
        ;;
    deps)
        deps "${2:-}"
        ;;
    packages)
        packages_of "${2:-}" || usage
        ;;
    *)
        usage
        ;;
esac
