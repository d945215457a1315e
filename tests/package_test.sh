#!/usr/bin/env bash
# The Debian package as a user gets it: its control fields and file list,
# lintian's verdict, its manual pages, AppStream metadata, changelog and
# copyright file, its desktop entries and icons, and the installed programs
# run, as their entries start them, on the installed data folder's files, in
# a real X server (Xvfb), and by name from an empty folder, the replay tool
# too. Then an install under a prefix with a space
# and the characters that need quoting in a desktop entry, whose Exec= and
# Path= must still start the program, and the uninstall target, which must
# leave each prefix as it was. A package of another architecture (ARCH) runs
# its programs through EMULATOR (qemu-user, with its options); those then
# start by the path that PATH gives their name.
#
#   package_test.sh DEB VERSION RELEASE_BUILD_DIR REPLAY_TOOL PROBE [ARCH EMULATOR...]
set -uo pipefail

deb=$1 version=$2 build=$3 replay=$4 probe=$5
arch=${6:-$(dpkg --print-architecture)}
emulator=("${@:7}")
programs=(quovelin darnepok)
source_data="$(cd "$(dirname "$0")/../data" && pwd)"

source "$(dirname "$0")/x_session.sh"

for tool in dpkg-deb Xvfb xdotool desktop-file-validate lintian appstreamcli man; do
    command -v $tool >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done


# 1. Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(basename "$deb")" = "lorpavin_${version}_$arch.deb" ] || fail "the package is named $(basename "$deb")"
[ "$(field Package)" = lorpavin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -ge 2 ] || fail "no long description: [$(field Description)]"
depends=$(field Depends)
# From the programs' libraries, with versions: SDL2, libpng, the C and C++ libraries.
for library in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6; do
    [[ ", $depends," =~ ", $library (>= "[^\)]+")," ]] || fail "Depends does not name $library with a version: [$depends]"
done

# 2. Exactly these files. The AppStream ids begin as the build says.
ids=$(sed -n 's/^LORPAVIN_APPSTREAM_ID_PREFIX:STRING=//p' "$build/CMakeCache.txt")
[ -n "$ids" ] || fail "$build/CMakeCache.txt gives no LORPAVIN_APPSTREAM_ID_PREFIX"
icon_sizes=(16 32 48 64 128 256)
expected_files=$(
    printf '%s\n' ./usr/bin/{darnepok,lorpavin-replay,quovelin} ./usr/share/applications/{darnepok,quovelin}.desktop \
        ./usr/share/doc/lorpavin/{changelog.gz,copyright} ./usr/share/lorpavin/{courier.pfn,quovelin.dat,test.pfn} \
        ./usr/share/man/man1/{darnepok,lorpavin-replay,quovelin}.1.gz \
        ./usr/share/metainfo/"$ids".{darnepok,quovelin}.metainfo.xml
    for size in "${icon_sizes[@]}"; do printf '%s\n' ./usr/share/icons/hicolor/${size}x$size/apps/{darnepok,quovelin}.png; done
)
expected_files=$(sort <<<"$expected_files")
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected_files" ] || fail "the package holds [$files], not [$expected_files]"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $2 != "root/root" { bad = 1 } END { exit bad }' || fail "files not owned by root"

# Debian's own checks: lintian (no errors, no warnings, with no overrides),
# the manual pages as man reads them, the AppStream metadata.
lintian --no-cfg --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
grep -q '^[EW]: ' "$work/lintian" && fail "lintian: $(cat "$work/lintian")"

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
for program in "${programs[@]}" lorpavin-replay; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
    page="$root/usr/share/man/man1/$program.1.gz"
    # (without the overstrikes that make bold and underlined letters)
    MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>"$work/man.err" | sed 's/.\x08//g' >"$work/man.txt" ||
        fail "man $program: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man --warnings on $program's page: $(cat "$work/man.err")"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES 'EXIT STATUS' EXAMPLES; do
        [ "$program" = lorpavin-replay ] && [ "$section" = KEYS ] && section='KEY SCRIPTS'
        grep -q "^$section\$" "$work/man.txt" || fail "$program's manual page has no $section"
    done
    grep -q -- --record "$work/man.txt" && grep -q -- --keys-file "$work/man.txt" ||
        fail "$program's manual page has no example of recording and replaying"
done
[ "$(zcat "$root/usr/share/doc/lorpavin/changelog.gz" | head -1 | sed 's/^lorpavin (\([^)]*\)).*/\1/')" = "$version" ] ||
    fail "the changelog's newest entry is not for $version"
head -1 "$root/usr/share/doc/lorpavin/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable form"
for program in "${programs[@]}"; do
    metainfo="$root/usr/share/metainfo/$ids.$program.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 || fail "appstreamcli validate $program: $(cat "$work/appstream")"
    grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" || fail "$program's metainfo names no desktop entry"
    for lang in '' ' xml:lang="en"'; do
        grep -q "<summary$lang>" "$metainfo" && grep -q "<p$lang>" "$metainfo" || fail "$program's metainfo has no summary or description [$lang]"
    done
    # Each screenshot is one of the pictures the replay tool makes.
    shots=$(sed -n 's|.*<image>.*/\([^/]*\)</image>.*|\1|p' "$metainfo")
    [ -n "$shots" ] || fail "$program's metainfo has no screenshots"
    for shot in $shots; do
        [ -f "$source_data/../tools/screenshots/$shot" ] || fail "$program's screenshot $shot is not in tools/screenshots"
    done
done
for f in quovelin.dat courier.pfn test.pfn; do
    cmp -s "$root/usr/share/lorpavin/$f" "$source_data/$f" || fail "usr/share/lorpavin/$f differs from data/$f"
done
# The icons: PNGs of each size (width and height at bytes 16 to 23).
for program in "${programs[@]}"; do
    for size in "${icon_sizes[@]}"; do
        icon="$root/usr/share/icons/hicolor/${size}x$size/apps/$program.png"
        [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
            fail "$program's icon is not $size x $size"
    done
done

# 3. The desktop entries, as the desktop reads them: the value of a key with
# the escapes undone, and Exec='s one quoted argument.
entry_value() {  # file key
    local line value="" c i
    line=$(awk -v key="$2=" 'index($0, key) == 1 { print; exit }' "$1")
    [ -n "$line" ] || return 1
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
    # Dutch by default, English for [en]; the names are more than the program's.
    for key in Name GenericName Comment Keywords; do
        for variant in "$key" "$key[en]"; do
            got=$(entry_value "$entry" "$variant") || fail "$program's entry has no $variant"
            [ "$got" != "$program" ] || fail "$variant of $program is the bare name"
        done
    done
    [ "$(entry_value "$entry" Name)" != "$(entry_value "$entry" "Name[en]")" ] || fail "$program's Name is not in Dutch"
}
for program in "${programs[@]}"; do
    check_entry "$root/usr/share/applications/$program.desktop" "$program" /usr
done

# An installed program, by its path or by its name on PATH.
run_installed() {  # program, its arguments
    local executable=$1
    shift
    [ ${#emulator[@]} -eq 0 ] && exec "$executable" "$@"
    [[ $executable == */* ]] || executable=$(command -v "$executable") || exit 127
    exec "${emulator[@]}" "$executable" "$@"
}

# 4. The installed programs, started as their entries say (with the package's
# root in place of /), show the replay of the installed files.
start_xvfb
export HOME="$work/home"

shows_its_screen() {  # program, executable, folder to start it in, data folder, expected standard error
    local program=$1 executable=$2 folder=$3 data=$4 expected_errors=$5 window status
    "$replay" "$program" --dir "$data" --raw "$work/expected.raw" >"$work/replay.txt" 2>&1 ||
        fail "replay of the installed $program: $(cat "$work/replay.txt")"
    (cd "$folder" && run_installed "$executable" >"$work/stdout" 2>"$work/stderr" </dev/null) &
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
# The installed replay tool too, for a script and for a recording.
printf '# quovelin --clock 09:16:01.99\nwait:1.69 1\nwait:9 Esc\n' >"$work/session.keys"
for run in "darnepok --keys Right" "quovelin --keys-file $work/session.keys"; do
    read -r program option value <<<"$run"
    "$replay" "$program" "$option" "$value" --dir "$data" --raw "$work/expected.raw" >"$work/expected.txt" 2>&1 ||
        fail "replay of $run: $(cat "$work/expected.txt")"
    (cd "$empty" && run_installed lorpavin-replay "$program" "$option" "$value" --raw "$work/got.raw" >"$work/got.txt" 2>&1) ||
        fail "the installed lorpavin-replay $run: $(cat "$work/got.txt")"
    cmp -s "$work/expected.txt" "$work/got.txt" && cmp -s "$work/expected.raw" "$work/got.raw" ||
        fail "the installed lorpavin-replay $run differs from the replay in the data folder: $(cat "$work/got.txt")"
done
[ -z "$(ls -A "$empty")" ] || fail "the programs left [$(ls -A "$work/empty")] in the folder they were started in"
echo "started by name in an empty folder, the programs show their screens and the replay tool replays"

# 6. Installed under a prefix that needs quoting: the entries still start the programs.
prefix="$work/my apps/odd \$HOME \"q\" \`b\` 100%"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
for program in "${programs[@]}"; do
    check_entry "$prefix/share/applications/$program.desktop" "$program" "$prefix"
done
runs_as_entry_says "$prefix/share/applications/quovelin.desktop" quovelin "$prefix" "$prefix"
installed=$(cd "$prefix/share/lorpavin" && pwd -P)
shows_its_screen darnepok "$prefix/bin/darnepok" "$empty" "$installed" \
    "darnepok: reads test.pfn from its data folder $installed (not in $empty, the folder it was started in)"
echo "installed under [$prefix], the entries start the programs"

# 7. The uninstall target undoes an install: under the prefix above, which
# the install made, nothing is left; in a ~/.local that holds a program of
# the user's, a menu entry and an empty icon folder, installed twice and the
# package built after (which installs into the build folder's staging area),
# those stay and nothing else does.
listing() { (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort); }
uninstall() {  # what it undoes
    cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
        fail "the uninstall target after $1: $(cat "$work/uninstall.log")"
}
uninstall "the install under [$prefix]"
[ ! -e "$work/my apps" ] || fail "after the uninstall, [$work/my apps] holds [$(cd "$work/my apps" && find .)]"
local_prefix="$work/home/.local"
mkdir -p "$local_prefix/bin" "$local_prefix/share/applications" "$local_prefix/share/icons/hicolor/48x48/apps"
echo '#!/bin/sh' >"$local_prefix/bin/own-program"
chmod 755 "$local_prefix/bin/own-program"
printf '[Desktop Entry]\nType=Application\nName=Own\nExec=own-program\n' >"$local_prefix/share/applications/own.desktop"
before=$(listing "$work/home")
for _ in 1 2; do
    cmake --install "$build" --prefix "$local_prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
done
[ -x "$local_prefix/bin/quovelin" ] && [ -f "$local_prefix/share/man/man1/quovelin.1.gz" ] ||
    fail "cmake --install put no quovelin or no manual page under $local_prefix"
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
uninstall "two installs in a row under $local_prefix and the package's build"
after=$(listing "$work/home")
[ "$after" = "$before" ] || fail "after the uninstall $work/home holds [$after], not [$before]"
echo "the uninstall target leaves each prefix as it was"

echo "PASS: the package"
