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
for p in libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev clang-format xvfb xdotool dpkg-dev; do
    [[ $run == *" $p "* ]] && fail "run installs $p, which only the tests, benchmarks or package need"
done
for p in $run libgtest-dev clang xvfb xdotool dpkg-dev emscripten nodejs; do
    [[ $tests == *" $p "* ]] || fail "test does not install $p: [$tests]"
done
web=" $(bash "$script" packages web) "
for p in $run emscripten nodejs; do
    [[ $web == *" $p "* ]] || fail "web does not install $p: [$web]"
done
echo "PASS: usage and package lists"
