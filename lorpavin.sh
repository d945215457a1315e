#!/usr/bin/env bash
# Set up, build and run LORPAVIN on a Debian or Ubuntu machine.
#
#   ./lorpavin.sh run quovelin    build and start the launch calculator
#   ./lorpavin.sh run darnepok    build and start the launch simulator
#   ./lorpavin.sh test            build with the sanitizers and run every test
#   ./lorpavin.sh bench           build for speed and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libsdl2-dev
          clang libclang-rt-dev clang-format xvfb xdotool)

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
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

build() {  # folder, then cmake options
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
    run)
        program=${2:-}
        case "$program" in
            quovelin) folder=calculator ;;
            darnepok) folder=simulator ;;
            *) echo "usage: $0 run quovelin|darnepok" >&2; exit 2 ;;
        esac
        install_packages
        build build -DCMAKE_BUILD_TYPE=Release -DLORPAVIN_TESTS=OFF -DLORPAVIN_BENCH=OFF
        # The programs find their files in the folder they run in.
        cd data && exec "../build/$folder/$program"
        ;;
    test)
        install_packages
        tools/check_format.sh
        build build-test -DCMAKE_BUILD_TYPE=Debug -DLORPAVIN_SANITIZE=ON -DLORPAVIN_WERROR=ON -DLORPAVIN_BENCH=OFF
        (cd build-test && ctest --output-on-failure -j "$jobs")
        # The fuzz targets need clang's libFuzzer; each runs for a bounded time
        # (20 s; tools/fuzz.sh runs them longer). Only they are built here.
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DLORPAVIN_SANITIZE=ON -DLORPAVIN_WERROR=ON \
            -DLORPAVIN_FUZZ=ON -DLORPAVIN_BENCH=OFF >/dev/null
        cmake --build build-fuzz -j "$jobs" --target fuzz_targets
        (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)
        ;;
    bench)
        install_packages
        build build-bench -DCMAKE_BUILD_TYPE=Release -DLORPAVIN_TESTS=OFF
        for b in build-bench/bench/*_bench; do "$b"; done
        ;;
    *)
        sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
