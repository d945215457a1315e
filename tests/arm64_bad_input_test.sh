#!/usr/bin/env bash
# --arch arm64 on a machine that cannot run it: without qemu-user-static, or
# without room for the arm64 root, one line that says so and a failure.
#
#   arm64_bad_input_test.sh
set -uo pipefail
cd "$(dirname "$0")/.."

fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every program of PATH but qemu-aarch64-static, the first of each name,
# linked by one ln (thousands of them: a process for each takes seconds).
mkdir "$work/bin"
IFS=: read -ra folders <<<"$PATH"
declare -A seen=()
programs=()
for folder in "${folders[@]}"; do
    for program in "$folder"/*; do
        name=${program##*/}
        [ -e "$program" ] && [ "$name" != qemu-aarch64-static ] && [ -z "${seen[$name]:-}" ] || continue
        seen[$name]=1
        programs+=("$program")
    done
done
ln -s -t "$work/bin" "${programs[@]}"
PATH="$work/bin" ./lorpavin.sh test --arch arm64 >"$work/out" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "without qemu-aarch64-static the status is 0"
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -q "qemu-user-static" "$work/out" ||
    fail "without qemu-aarch64-static: [$(cat "$work/out")]"

LORPAVIN_ARM64_ROOT_MB=$((1 << 40)) arm64/make_root.sh "$work/root" >"$work/out" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "without room for the root the status is 0"
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -q "MB free" "$work/out" || fail "without room: [$(cat "$work/out")]"
[ ! -e "$work/root" ] || fail "without room, a root was begun"
echo "PASS: --arch arm64 without qemu-user-static or room"
