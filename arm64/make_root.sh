#!/usr/bin/env bash
# The arm64 root a cross build compiles against and qemu-user runs its
# programs in: Debian 12's arm64 development packages and everything they
# depend on, unpacked (never installed: nothing runs, and this machine's own
# packages are not touched), from this machine's own package sources. Beside
# it, a dpkg database of the root's packages whose files are named by their
# paths here, so that dpkg-shlibdeps finds the package, symbols and shlibs
# file of each arm64 library a program links. Made once; run again, it
# keeps a root made for the same packages and sources.
#
#   make_root.sh ROOT        (its dpkg database: ROOT-dpkg)
set -euo pipefail

root=$1
packages=(libc6-dev libstdc++-12-dev libsdl2-dev libpng-dev libx11-dev libgtest-dev libgmock-dev)
# The root comes to about 460 MB, and its packages to 100 MB more while it is made.
needed_mb=${LORPAVIN_ARM64_ROOT_MB:-1000}

sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$f" ] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "error: this machine has no apt package sources to make the arm64 root from" >&2; exit 1; }

mkdir -p "$(dirname "$root")"
root=$(cd "$(dirname "$root")" && pwd)/$(basename "$root")
db=$root-dpkg
stamp="2 $root $(cat "${sources[@]}" | md5sum | cut -c1-32) ${packages[*]}"
if [ -f "$root/.made" ] && [ "$(cat "$root/.made")" = "$stamp" ] && [ -f "$db/status" ]; then
    exit 0
fi

free_mb=$(df -Pm "$(dirname "$root")" | awk 'NR == 2 { print $4 }')
if [ "$free_mb" -lt "$needed_mb" ]; then
    echo "error: the arm64 root needs $needed_mb MB free in $(dirname "$root"), which has $free_mb MB" >&2
    exit 1
fi

rm -rf "$root" "$db"
echo "Making the arm64 root $root"
IFS=,
mmdebstrap --quiet --variant=extract --arch=arm64 --include="${packages[*]}" --skip=cleanup/apt/cache \
    bookworm "$root" "${sources[@]}"
unset IFS
# Links to absolute paths (libz.so to /lib/...) would lead out of the root:
# the linker would then take a static library instead. They lead within it.
find "$root/lib" "$root/usr" -type l -lname '/*' | while read -r link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
done

# The database: each package's status entry, its file list (with the root
# in front), and its symbols and shlibs files. Each package is read twice, its
# files and its control part: a few packages at a time, one batch a core.
mkdir -p "$db/info" "$db/updates" "$db/triggers" "$db/entries"
printf "amd64\narm64\n" >"$db/arch"
record() {  # DEB...
    local deb package control
    for deb in "$@"; do
        package=$(dpkg-deb -f "$deb" Package)
        { dpkg-deb -f "$deb" | sed '1a Status: install ok installed'; echo; } >"$db/entries/$package"
        dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n "s|^\./\(.*[^/]\)/*\$|$root/\1|p" >"$db/info/$package.list"
        control=$db/entries/$package.control
        mkdir "$control"
        dpkg-deb --ctrl-tarfile "$deb" | tar -x -C "$control"
        for file in shlibs symbols; do
            [ -f "$control/$file" ] && cp "$control/$file" "$db/info/$package.$file"
        done
        rm -rf "$control"
    done
}
export -f record
export root db
find "$root/var/cache/apt/archives" -name '*.deb' -print0 | sort -z |
    xargs -0 -n 16 -P "$(nproc)" bash -euo pipefail -c 'record "$@"' record
cat "$db"/entries/* >"$db/status"
rm -rf "$db/entries"
rm -f "$root"/var/cache/apt/archives/*.deb
echo "$stamp" >"$root/.made"
