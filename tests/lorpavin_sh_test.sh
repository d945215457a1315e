#!/usr/bin/env bash
# lorpavin.sh without a command lists its commands, nothing else; `run` needs
# only what building and running the programs takes, `test` adds the tools,
# and the WebAssembly builds get emscripten from their command's list. `deps`
# knows the commands `packages` knows and nothing else.
#
#   lorpavin_sh_test.sh LORPAVIN_SH
set -uo pipefail
script=$1

fail() { echo "FAIL: $*"; exit 1; }

usage=$(bash "$script" 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "without a command the status is $status, not 2"
for command in "run quovelin" "run darnepok" test bench package web "deps CMD" "packages CMD"; do
    grep -q "^  ./lorpavin.sh $command  " <<<"$usage" || fail "the usage does not list '$command': [$usage]"
done
grep -Eq 'set -|pipefail|^ *[a-z_]+=|\(\)' <<<"$usage" && fail "the usage shows the script's code: [$usage]"
[ "$(bash "$script" bogus 2>&1)" = "$usage" ] || fail "an unknown command does not give the usage"
for words in "deps" "deps bogus" "packages" "packages bogus"; do
    # shellcheck disable=SC2086 # the command and its argument
    output=$(bash "$script" $words 2>&1)
    status=$?
    [ "$status" -eq 2 ] && [ "$output" = "$usage" ] || fail "'$words' gives status $status and [$output], not the usage"
done

run=" $(bash "$script" packages run) "
tests=" $(bash "$script" packages test) "
for p in g++ cmake libsdl2-dev libpng-dev; do
    [[ $run == *" $p "* ]] || fail "run does not install $p: [$run]"
done
for p in libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev clang-format xvfb xdotool xclip dpkg-dev; do
    [[ $run == *" $p "* ]] && fail "run installs $p, which only the tests, benchmarks or package need"
done
for p in $run libgtest-dev clang xvfb xdotool xclip dpkg-dev emscripten nodejs; do
    [[ $tests == *" $p "* ]] || fail "test does not install $p: [$tests]"
done
web=" $(bash "$script" packages web) "
for p in $run emscripten nodejs; do
    [[ $web == *" $p "* ]] || fail "web does not install $p: [$web]"
done

# A failing step of `test` is named with its log: a copy of the script and
# the format check beside a source that is not formatted; and configuring's
# output goes to its log, not the terminal. Without the test
# packages the script would install them first; this part then waits for them.
missing=0
for p in $tests; do
    # (npm may come with Node.js from its own distribution, as the script allows)
    [ "$p" = npm ] && command -v npm >/dev/null 2>&1 && continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing=1
done
if [ "$missing" -eq 0 ]; then
    copy=$(mktemp -d)
    trap 'rm -rf "$copy"' EXIT
    source_folder=$(dirname "$script")
    mkdir "$copy/tools"
    cp "$script" "$source_folder/CMakeLists.txt" "$source_folder/.clang-format" "$copy/"
    cp "$source_folder/tools/check_format.sh" "$copy/tools/"
    printf 'int  main( ) {return 0 ;}\n' >"$copy/unformatted.cpp"
    output=$(bash "$copy/lorpavin.sh" test 2>&1)
    status=$?
    [ "$status" -ne 0 ] || fail "test passes with an unformatted source: [$output]"
    grep -qx "lorpavin.sh: the step 'format' failed (status 1); its log: build-logs/format.log" <<<"$output" ||
        fail "the failing step is not named with its log: [$output]"
    grep -q "unformatted.cpp" "$copy/build-logs/format.log" || fail "the step's log does not name the file"

    # Configuring says what it does in its log only: a project whose
    # configuring is noisy and that has none of the targets the wasm step
    # builds.
    rm -rf "$copy/unformatted.cpp" "$copy/build-logs"
    printf 'int main() { return 0; }\n' >"$copy/formatted.cpp"
    printf '%s\n' 'cmake_minimum_required(VERSION 3.22)' 'project(noisy NONE)' \
        'message(STATUS "noise of configuring")' 'message(WARNING "a warning while configuring")' >"$copy/CMakeLists.txt"
    printf '%s\n' '{"version": 3, "configurePresets": [{"name": "wasm", "binaryDir": "${sourceDir}/build-wasm"}],' \
        '"buildPresets": [{"name": "wasm", "configurePreset": "wasm"}]}' >"$copy/CMakePresets.json"
    output=$(bash "$copy/lorpavin.sh" test 2>&1)
    status=$?
    [ "$status" -ne 0 ] || fail "test passes without the wasm step's targets: [$output]"
    grep -qx "lorpavin.sh: the step 'wasm' failed (status [0-9]*); its log: build-logs/wasm.log" <<<"$output" ||
        fail "the failing wasm step is not named with its log: [$output]"
    grep -q "format: 1 files checked, all formatted" <<<"$output" || fail "the format check does not say it checked: [$output]"
    grep -q "configuring" <<<"$output" && fail "configuring shows its output: [$output]"
    grep -q "noise of configuring" "$copy/build-logs/configure-wasm.log" &&
        grep -q "a warning while configuring" "$copy/build-logs/configure-wasm.log" ||
        fail "the configuring's log does not hold its output: [$(cat "$copy/build-logs/configure-wasm.log")]"
fi
echo "PASS: usage, package lists and a failing step"
