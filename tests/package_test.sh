#!/usr/bin/env bash
# The Debian package as a user gets it: its control fields and file list,
# its desktop entries, and the installed programs run, as their entries start
# them, on the installed data folder's files, in a real X server (Xvfb), and
# by name from an empty folder. Then an install under a prefix with a space
# and the characters that need quoting in a desktop entry, whose Exec= and
# Path= must still start the program.
#
#   package_test.sh DEB VERSION RELEASE_BUILD_DIR REPLAY_TOOL PROBE
set -uo pipefail

deb=$1 version=$2 build=$3 replay=$4 probe=$5
programs=(quovelin darnepok)
source_data="$(cd "$(dirname "$0")/../data" && pwd)"

source "$(dirname "$0")/x_session.sh"

for tool in dpkg-deb Xvfb xdotool desktop-file-validate; do
    command -v $tool >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done


# 1. Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(basename "$deb")" = "lorpavin_${version}_$(dpkg --print-architecture).deb" ] || fail "the package is named $(basename "$deb")"
[ "$(field Package)" = lorpavin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -ge 2 ] || fail "no long description: [$(field Description)]"
depends=$(field Depends)
# From the programs' libraries, with versions: SDL2, libpng, the C and C++ libraries.
for library in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6; do
    [[ ", $depends," =~ ", $library (>= "[^\)]+")," ]] || fail "Depends does not name $library with a version: [$depends]"
done

# 2. Exactly these files.
expected_files="./usr/bin/darnepok
./usr/bin/quovelin
./usr/share/applications/darnepok.desktop
./usr/share/applications/quovelin.desktop
./usr/share/icons/hicolor/128x128/apps/darnepok.png
./usr/share/icons/hicolor/128x128/apps/quovelin.png
./usr/share/lorpavin/FONTS-LICENSE.md
./usr/share/lorpavin/SCREEN-FONT-LICENSE
./usr/share/lorpavin/courier.pfn
./usr/share/lorpavin/quovelin.dat
./usr/share/lorpavin/test.pfn"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected_files" ] || fail "the package holds [$files]"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $2 != "root/root" { bad = 1 } END { exit bad }' || fail "files not owned by root"

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
for program in "${programs[@]}"; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done
for f in quovelin.dat courier.pfn test.pfn; do
    cmp -s "$root/usr/share/lorpavin/$f" "$source_data/$f" || fail "usr/share/lorpavin/$f differs from data/$f"
done
# The icons: 128 x 128 PNGs (width and height at bytes 16 to 23).
for program in "${programs[@]}"; do
    icon="$root/usr/share/icons/hicolor/128x128/apps/$program.png"
    [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "0000008000000080" ] || fail "$program's icon is not 128 x 128"
done

# 3. The desktop entries, as the desktop reads them: the value of a key with
# the escapes undone, and Exec='s one quoted argument.
entry_value() {  # file key
    local line value="" c i
    line=$(grep -m1 "^$2=" "$1") || return 1
    line=${line#*=}
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [ "$c" = '\' ]; then
            i=$((i + 1))
            case ${line:i:1} in
                s) value+=" " ;; n) value+=$'\n' ;; t) value+=$'\t' ;; r) value+=$'\r' ;; *) value+=${line:i:1} ;;
            esac
        else
            value+=$c
        fi
    done
    printf '%s' "$value"
}
exec_program() {  # Exec= value: one quoted argument, no field codes
    local v=$1 out="" c i
    [ "${v:0:1}" = '"' ] && [ "${v: -1}" = '"' ] || return 1
    v=${v:1:${#v}-2}
    for ((i = 0; i < ${#v}; i++)); do
        c=${v:i:1}
        if [ "$c" = '\' ]; then
            i=$((i + 1))
            c=${v:i:1}
            case $c in '"' | '`' | '$' | '\') ;; *) return 1 ;; esac
        elif [ "$c" = '"' ] || [ "$c" = '`' ] || [ "$c" = '$' ]; then
            return 1
        elif [ "$c" = % ]; then
            i=$((i + 1))
            [ "${v:i:1}" = % ] || return 1
        fi
        out+=$c
    done
    printf '%s' "$out"
}
check_entry() {  # entry file, program, prefix
    local entry=$1 program=$2 prefix=$3 got
    desktop-file-validate "$entry" >"$work/validate" 2>&1 || fail "desktop-file-validate $entry: $(cat "$work/validate")"
    got=$(exec_program "$(entry_value "$entry" Exec)") || fail "Exec= of $program is not one quoted argument: $(grep ^Exec= "$entry")"
    [ "$got" = "$prefix/bin/$program" ] || fail "Exec= of $program starts [$got], not [$prefix/bin/$program]"
    got=$(entry_value "$entry" Path)
    [ "$got" = "$prefix/share/lorpavin" ] || fail "Path= of $program is [$got]"
    [ "$(entry_value "$entry" Icon)" = "$program" ] || fail "Icon= of $program is not $program"
}
for program in "${programs[@]}"; do
    check_entry "$root/usr/share/applications/$program.desktop" "$program" /usr
done

# 4. The installed programs, started as their entries say (with the package's
# root in place of /), show the replay of the installed files.
start_xvfb
export HOME="$work/home"

shows_its_screen() {  # program, executable, folder to start it in, data folder, expected standard error
    local program=$1 executable=$2 folder=$3 data=$4 expected_errors=$5 window status
    "$replay" "$program" --dir "$data" --raw "$work/expected.raw" >"$work/replay.txt" 2>&1 ||
        fail "replay of the installed $program: $(cat "$work/replay.txt")"
    (cd "$folder" && exec "$executable" >"$work/stdout" 2>"$work/stderr" </dev/null) &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$program\$" 2>/dev/null | head -1)
    [ -n "$window" ] || fail "the installed $program showed no window"
    "$probe" match "$window" 20000 "$work/expected.raw" >/dev/null || fail "the installed $program does not show its start screen"
    "$probe" close "$window" || fail "cannot close $program's window"
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "the installed $program ended with status $status"
    [ "$(cat "$work/stderr")" = "$expected_errors" ] || fail "the installed $program wrote [$(cat "$work/stderr")]"
}
runs_as_entry_says() {  # entry file, program, the prefix it names, where that prefix really is
    local entry=$1 program=$2 named=$3 real=$4 executable folder
    executable=$(exec_program "$(entry_value "$entry" Exec)")
    folder=$(entry_value "$entry" Path)
    executable=$real${executable#"$named"}
    folder=$real${folder#"$named"}
    shows_its_screen "$program" "$executable" "$folder" "$folder" ""
}
for program in "${programs[@]}"; do
    runs_as_entry_says "$root/usr/share/applications/$program.desktop" "$program" /usr "$root/usr"
done
echo "the package's programs run their data folder's files"

# 5. Started by name in an empty folder, the installed programs read their
# files from the data folder, say so once, and make nothing there.
mkdir "$work/empty"
empty=$(cd "$work/empty" && pwd -P)
data=$(cd "$root/usr/share/lorpavin" && pwd -P)
PATH="$root/usr/bin:$PATH"
shows_its_screen quovelin quovelin "$empty" "$data" \
    "quovelin: reads quovelin.dat and courier.pfn from its data folder $data (not in $empty, the folder it was started in)"
shows_its_screen darnepok darnepok "$empty" "$data" \
    "darnepok: reads test.pfn from its data folder $data (not in $empty, the folder it was started in)"
[ -z "$(ls -A "$empty")" ] || fail "the programs left [$(ls -A "$work/empty")] in the folder they were started in"
echo "started by name in an empty folder, the programs show their screens"

# 6. Installed under a prefix that needs quoting: the entries still start the programs.
prefix="$work/my apps/odd \$HOME \"q\" \`b\` 100%"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
for program in "${programs[@]}"; do
    check_entry "$prefix/share/applications/$program.desktop" "$program" "$prefix"
done
runs_as_entry_says "$prefix/share/applications/quovelin.desktop" quovelin "$prefix" "$prefix"
echo "installed under [$prefix], the entries start the programs"

echo "PASS: the package"
