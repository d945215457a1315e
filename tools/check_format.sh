#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the project is not formatted
# as .clang-format says. With --fix, formats them instead. One clang-format
# run checks every file.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
if [ "${1:-}" = --fix ]; then
    clang-format -i "${sources[@]}"
    exit 0
fi
status=0
report=$(clang-format --dry-run -Werror "${sources[@]}" 2>&1 >/dev/null) || status=$?
if [ "$status" -ne 0 ]; then
    mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
    # Anything else clang-format says (a file it cannot read, a bad
    # .clang-format) is shown as it says it.
    if [ ${#unformatted[@]} -eq 0 ]; then
        echo "$report" >&2
        echo "format: clang-format failed (status $status)" >&2
        exit 1
    fi
    echo "not formatted (tools/check_format.sh --fix formats them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "format: ${#sources[@]} files checked, all formatted"
