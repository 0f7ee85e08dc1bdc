#!/usr/bin/env bash
# usage: tests/check-built-drills.sh FOLDER
#
# Shows that every check of tools/check-built fails when what it checks
# is missing: run in the tree that built the release's files in FOLDER
# (build/source/biglietti-<version>/ of a checkout), it copies those
# files, and the objects, caches and compile lines that check-built
# reads from the build folders, into a folder of its own; then, one
# fault at a time, it takes a promise out of one copy and runs
# check-built on them, which must fail and name the fault.  A fault is
# made in the built files themselves (a segment's flags, a dynamic tag,
# a symbol's name, a section taken out), never by building the program
# otherwise.  Prints "ok:" for each fault named, "FAIL:" for each not.
# shellcheck disable=SC2317 # the faults are called by name, through drill
set -euo pipefail
folder=$(realpath "$1")
tree=$(cd "$(dirname "$0")/.." && pwd -P)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
version=$(cd "$tree" && cmake -P cmake/changelog.cmake | cut -d' ' -f1)
static=biglietti-$version-linux
deb=biglietti_${version}

# A copy of what check-built reads, made anew for each fault.
fresh() {
    rm -rf "$scratch/tree" "$scratch/files"
    mkdir -p "$scratch/tree/tools" "$scratch/tree/cmake" "$scratch/tree/packaging" "$scratch/files"
    cp "$tree/tools/check-built" "$scratch/tree/tools/"
    cp "$tree/packaging/targets" "$scratch/tree/packaging/"
    cp "$tree/cmake/changelog.cmake" "$scratch/tree/cmake/"
    cp "$tree/CHANGELOG.md" "$tree/CMakeLists.txt" "$scratch/tree/"
    (cd "$tree" && find "${presets[@]}" -maxdepth 1 \
        \( -name CMakeCache.txt -o -name compile_commands.json \) -print0 |
        xargs -0 cp --parents -t "$scratch/tree")
    (cd "$tree" && find build/*/CMakeFiles/biglietti.dir \
        \( -name biglietti.cpp.o -o -name biglietti.cpp.obj \) -print0 |
        xargs -0 cp --parents -t "$scratch/tree")
    cp "$folder"/*.tar.gz "$folder"/*.deb "$folder"/*.zip "$scratch/files/"
    rm -f "$scratch/files/biglietti-$version.tar.gz"
}

# The preset that built each published program, by the static archive's
# processor or the .deb's architecture, as packaging/targets names them.
declare -A built_by
presets=()
while read -r preset file machine debian; do
    presets+=("build/$preset")
    case $file in
    *.tar.gz) built_by[$machine]=$preset ;;
    *.deb) built_by[$debian]=$preset ;;
    esac
done < <(sed -n '/^[^#]/p' "$tree/packaging/targets")
# tool PRESET NAME: the binutils' NAME (objcopy, nm) for PRESET's target.
tool() { sed -n "s/^CMAKE_${2^^}:FILEPATH=//p" "$scratch/tree/build/$1/CMakeCache.txt"; }

# in_static MACHINE COMMAND...: COMMAND run, with PRESET set, on the
# folder of the program in the static archive for MACHINE, which is
# packed again; in_deb ARCH COMMAND...: the same for the .deb's program.
in_static() {
    local machine=$1 archive=$scratch/files/$static-$1.tar.gz
    shift
    preset=${built_by[$machine]}
    rm -rf "$scratch/unpacked"
    mkdir "$scratch/unpacked"
    tar -xzf "$archive" -C "$scratch/unpacked"
    "$@" "$scratch/unpacked/$static-$machine"
    tar -czf "$archive" -C "$scratch/unpacked" .
}
in_deb() {
    local package=$scratch/files/${deb}_$1.deb
    preset=${built_by[$1]}
    shift
    rm -rf "$scratch/unpacked"
    dpkg-deb --raw-extract "$package" "$scratch/unpacked"
    "$@" "$scratch/unpacked/usr/bin"
    dpkg-deb --root-owner-group --build "$scratch/unpacked" "$package" >/dev/null
}

# elf EDIT PROGRAM: one field of PROGRAM's ELF headers made wrong:
# execstack (GNU_STACK marked executable), norelro (GNU_RELRO made a
# null segment), lazy (BIND_NOW cleared from the dynamic flags), exec
# (the type EXEC, not DYN), unchecked (every __*_chk function renamed,
# so that none is called), unprotected (__stack_chk_fail renamed).
elf() {
    python3 - "$@" <<'PYTHON'
import re, struct, sys
edit, path = sys.argv[1:]
data = bytearray(open(path, "rb").read())
wide = data[4] == 2
half, word, addr = "<H", "<I", ("<Q" if wide else "<I")
phoff = struct.unpack_from(addr, data, 32 if wide else 28)[0]
phentsize, phnum = struct.unpack_from("<HH", data, 54 if wide else 42)
for i in range(phnum):
    at = phoff + i * phentsize
    kind = struct.unpack_from(word, data, at)[0]
    flags_at = at + 4 if wide else at + 24
    offset = struct.unpack_from(addr, data, at + 8 if wide else at + 4)[0]
    size = struct.unpack_from(addr, data, at + 32 if wide else at + 16)[0]
    if edit == "execstack" and kind == 0x6474E551:
        struct.pack_into(word, data, flags_at, struct.unpack_from(word, data, flags_at)[0] | 1)
    if edit == "norelro" and kind == 0x6474E552:
        struct.pack_into(word, data, at, 0)
    if edit == "lazy" and kind == 2:
        entry = 16 if wide else 8
        for e in range(offset, offset + size, entry):
            tag = struct.unpack_from(addr, data, e)[0]
            value_at = e + entry // 2
            value = struct.unpack_from(addr, data, value_at)[0]
            if tag == 30:
                struct.pack_into(addr, data, value_at, value & ~8)
            elif tag == 0x6FFFFFFB:
                struct.pack_into(addr, data, value_at, value & ~1)
if edit == "exec":
    struct.pack_into(half, data, 16, 2)
if edit == "unchecked":
    data = bytearray(re.sub(rb"(__[a-z_]+_ch)k\0", rb"\1X\0", bytes(data)))
if edit == "unprotected":
    data = bytearray(bytes(data).replace(b"__stack_chk_fail\0", b"__stack_chk_faiX\0"))
open(path, "wb").write(data)
PYTHON
}
# Each edit, as in_static and in_deb call it with the program's folder.
execstack() { elf execstack "$1/biglietti"; }
norelro() { elf norelro "$1/biglietti"; }
lazy() { elf lazy "$1/biglietti"; }
exec_type() { elf exec "$1/biglietti"; }
unchecked() { elf unchecked "$1/biglietti"; }
unprotected() { elf unprotected "$1/biglietti"; }
no_note() { "$(tool "$preset" objcopy)" --remove-section .note.package "$1/biglietti"; }
# The .deb's program, which has an interpreter, in the static archive.
dynamic() {
    dpkg-deb --fsys-tarfile "$scratch/files/${deb}_amd64.deb" |
        tar -xO ./usr/bin/biglietti >"$1/biglietti"
}
# object PRESET EDIT...: objcopy's EDIT on the object file of PRESET.
object() {
    local preset=$1
    shift
    find "$scratch/tree/build/$preset/CMakeFiles/biglietti.dir" \
        \( -name biglietti.cpp.o -o -name biglietti.cpp.obj \) -exec "$(tool "$preset" objcopy)" "$@" {} \;
}
not_fortified_object() {
    local symbols=()
    while read -r symbol; do
        symbols+=(--redefine-sym "$symbol=${symbol%k}X")
    done < <("$(tool "$1" nm)" --undefined-only --format=posix \
        "$(find "$scratch/tree/build/$1/CMakeFiles/biglietti.dir" -name 'biglietti.cpp.o')" |
        cut -d' ' -f1 | grep -E '^__[a-z_]+_chk$')
    object "$1" "${symbols[@]}"
}
no_clash() { sed -i 's/ -fstack-clash-protection//' "$scratch/tree/build/$1/compile_commands.json"; }

failed=0
# drill SAYS COMMAND...: after COMMAND on a fresh copy, check-built must
# fail, and say SAYS.
drill() {
    local says=$1
    shift
    fresh
    "$@"
    if "$scratch/tree/tools/check-built" "$scratch/files" >"$scratch/said" 2>&1; then
        echo "FAIL: check-built passed with $*"
        failed=1
    elif ! grep -qF -- "$says" "$scratch/said"; then
        echo "FAIL: with $*, check-built did not say \"$says\":"
        sed 's/^/  /' "$scratch/said"
        failed=1
    else
        echo "ok: $*: $says"
    fi
}

drill "$static-x86_64.tar.gz: a program interpreter: it is not static" in_static x86_64 dynamic
drill "$static-aarch64.tar.gz: a stack that can run code" in_static aarch64 execstack
drill "$static-arm.tar.gz: no RELRO segment" in_static arm norelro
drill "$static-x86_64.tar.gz: a package note of {}" in_static x86_64 no_note
drill "${deb}_amd64.deb: its program is not PIE" in_deb amd64 exec_type
drill "${deb}_arm64.deb: no BIND_NOW: RELRO is only partial" in_deb arm64 lazy
drill "${deb}_armhf.deb: a stack that can run code" in_deb armhf execstack
drill "${deb}_amd64.deb: no stack protector" in_deb amd64 unprotected
drill "${deb}_arm64.deb: not fortified" in_deb arm64 unchecked
drill "${deb}_armhf.deb: a package note of {}" in_deb armhf no_note
drill "$static-x86_64.tar.gz: no stack protector" \
    object release --redefine-sym __stack_chk_fail=__stack_chk_faiX
drill "$static-arm.tar.gz: not fortified" not_fortified_object arm
drill "biglietti-$version-win64.zip: no stack protector" \
    object windows --redefine-sym __stack_chk_fail=__stack_chk_faiX
drill "$static-aarch64.tar.gz: compiled without -fstack-clash-protection" no_clash arm64
drill "${deb}_armhf.deb: compiled without -fstack-clash-protection" no_clash deb-armhf
drill "$static-x86_64.tar.gz: compiled without -fcf-protection" \
    object release --remove-section .note.gnu.property
drill "${deb}_arm64.deb: compiled without -mbranch-protection=standard" \
    object deb-arm64 --remove-section .note.gnu.property
exit $failed
