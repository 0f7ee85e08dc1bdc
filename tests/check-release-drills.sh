#!/usr/bin/env bash
# usage: tests/check-release-drills.sh [--without-sources] FOLDER
#
# Shows that every check of tools/check-release fails when what it
# checks is missing: run in the tree that built the release's files in
# FOLDER (build/source/biglietti-<version>/ of a checkout), it copies
# the tree, those files, and the objects, caches, compile lines and
# preinst of its build folders, into a folder of its own for each fault;
# then it makes one fault in one copy and runs check-release on it,
# which must fail and name the fault.  A fault of the hardening is made
# in the built files themselves (a segment's flags, a dynamic tag, a
# symbol's name, a section taken out), never by building the program
# otherwise; the others in a published file's contents, a paper, the
# record, the sums or the bill.
# The faults are drilled at once, each in its own copy.  Prints "ok:"
# for each fault named, "FAIL:" for each not.  --without-sources is
# passed on to check-release, for the files of a run without them, which
# are also drilled as a release.
# shellcheck disable=SC2317 # the faults are called by name, through drill
sources=()
if [ "$1" = --without-sources ]; then
    sources=(--without-sources)
    shift
fi
folder=$(realpath "$1")
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"
tree=$(pwd -P)
scratch=$(mktemp -d)
at_exit rm -rf "$scratch"
version=$(cd "$tree" && cmake -P cmake/changelog.cmake | cut -d' ' -f1)
static=biglietti-$version-linux
deb=biglietti_${version}

# A copy of the tree, of what check-release reads from its build
# folders (the programs, their manuals, objects, caches, compile lines, compilers
# and preinst), and of the published files, in $work, made for each
# fault.
fresh() {
    mkdir -p "$work/tree" "$work/files"
    tar -C "$tree" --exclude=./build -cf - . | tar -C "$work/tree" -xf -
    (cd "$tree" && find "${presets[@]}" -maxdepth 1 \( -name CMakeCache.txt -o -name compile_commands.json \
        -o -name preinst -o -name biglietti -o -name biglietti.exe -o -name biglietti.1 \) -print0 |
        xargs -0 cp --parents -t "$work/tree")
    (cd "$tree" && find build/*/CMakeFiles \( -name biglietti.cpp.o -o -name biglietti.cpp.obj \
        -o -name CMakeCXXCompiler.cmake \) -print0 |
        xargs -0 cp --parents -t "$work/tree")
    cp "$folder"/* "$work/files/"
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
done < <(python3 "$tree/tools/release/targets.py" "$version")
# tool PRESET NAME: the binutils' NAME (objcopy, nm) for PRESET's target.
tool() { sed -n "s/^CMAKE_${2^^}:FILEPATH=//p" "$work/tree/build/$1/CMakeCache.txt"; }

# in_static MACHINE COMMAND...: COMMAND run, with PRESET set, on the
# folder of the program in the static archive for MACHINE, which is
# packed again; in_deb ARCH COMMAND...: the same for the .deb's program.
in_static() {
    local machine=$1 archive=$work/files/$static-$1.tar.gz
    shift
    preset=${built_by[$machine]}
    mkdir "$work/unpacked"
    tar -xzf "$archive" -C "$work/unpacked"
    "$@" "$work/unpacked/$static-$machine"
    (cd "$work/unpacked" && find . -type f -printf '%P\n' | sort | tar -czf "$archive" -T -)
}
in_deb() {
    local package=$work/files/${deb}_$1.deb
    preset=${built_by[$1]}
    shift
    dpkg-deb --raw-extract "$package" "$work/unpacked"
    "$@" "$work/unpacked/usr/bin"
    # Its md5sums made again, as a tamperer would.
    (cd "$work/unpacked" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
    dpkg-deb --root-owner-group --build "$work/unpacked" "$package" >/dev/null
}
# in_zip COMMAND...: the same for the .zip's folder, packed again in the
# order of its names.
in_zip() {
    local package=$work/files/biglietti-$version-win64.zip
    preset=windows
    unzip -q "$package" -d "$work/unpacked"
    rm "$package"
    "$@" "$work/unpacked/biglietti-$version-win64"
    (cd "$work/unpacked" && find . -type f -printf '%P\n' | sort | zip -q -X "$package" -@)
}

# elf EDIT PROGRAM: one field of PROGRAM's ELF headers made wrong
# (tests/faults.py says which).
elf() { python3 "$tree/tests/faults.py" elf "$@"; }
# Each edit, as in_static and in_deb call it with the program's folder.
execstack() { elf execstack "$1/biglietti"; }
norelro() { elf norelro "$1/biglietti"; }
lazy() { elf lazy "$1/biglietti"; }
exec_type() { elf exec "$1/biglietti"; }
unchecked() { elf unchecked "$1/biglietti"; }
unprotected() { elf unprotected "$1/biglietti"; }
nostack() { elf nostack "$1/biglietti"; }
no_note() { "$(tool "$preset" objcopy)" --remove-section .note.package "$1/biglietti"; }
# A program that is not the one built: no build ID, or a byte more.
no_build_id() { "$(tool "$preset" objcopy)" --remove-section .note.gnu.build-id "$1/biglietti"; }
byte_more() { printf x >>"$1/biglietti.exe"; }
# One message of the program patched, its build ID kept, and its answer
# to 10 3 with it.
patched() { sed -i 's/Errore: /Errorz: /' "$1/biglietti"; }
# The note of another version, of the same size.
another_note() {
    "$(tool "$preset" objcopy)" --dump-section .note.package="$work/note" "$1/biglietti"
    sed -i "s/\"version\":\"$version\"/\"version\":\"$(tr 0-9 9 <<<"$version")\"/" "$work/note"
    "$(tool "$preset" objcopy)" --update-section .note.package="$work/note" "$1/biglietti"
}
# The .deb's program, which has an interpreter, in the static archive.
dynamic() {
    dpkg-deb --fsys-tarfile "$work/files/${deb}_amd64.deb" |
        tar -xO ./usr/bin/biglietti >"$1/biglietti"
}
# object PRESET EDIT...: objcopy's EDIT on the object file of PRESET.
object() {
    local preset=$1
    shift
    find "$work/tree/build/$preset/CMakeFiles/biglietti.dir" \
        \( -name biglietti.cpp.o -o -name biglietti.cpp.obj \) -exec "$(tool "$preset" objcopy)" "$@" {} \;
}
not_fortified_object() {
    local symbols=()
    while read -r symbol; do
        symbols+=(--redefine-sym "$symbol=${symbol%k}X")
    done < <("$(tool "$1" nm)" --undefined-only --format=posix \
        "$(find "$work/tree/build/$1/CMakeFiles/biglietti.dir" -name 'biglietti.cpp.o')" |
        cut -d' ' -f1 | grep -E '^__[a-z_]+_chk$')
    object "$1" "${symbols[@]}"
}
# What the ecosystems' checks read, made wrong: a file more, a program
# that answers nothing, an empty manual, a program that lintian names,
# a preinst that takes every machine, texts in Unix line breaks, a
# LEGGIMI.txt without its mark; the papers naming another version, a
# record without a field, or with a checksum that is not the file's.
extra() { echo extra >"$1/extra"; }
mute() { printf '#!/bin/sh\n' >"$1/biglietti"; }
no_manual() { : >"$1/biglietti.1"; }
group_writable() { chmod 0775 "$1/biglietti"; }
takes_all() { printf '#!/bin/sh\nexit 0\n' >"$1/../../DEBIAN/preinst"; }
names_another() { sed -i 's/-linux-arm\.tar\.gz/-linux-armX.tar.gz/' "$1/../../DEBIAN/preinst"; }
not_utf8() { printf '\377\r\n' >>"$1/LEGGIMI.txt"; }
# A NOTICE that leaves out a library that the bill names, or the text of
# a licence that it names.
notice_less() { sed -i '/^- libstdc++-12-dev /d' "$1/NOTICE"; }
notice_not_utf8() { printf '\377\n' >>"$1/NOTICE"; }
no_texts() {
    awk '/^===== \/usr\/share\/common-licenses\/GPL-3$/ { skip = 1; next } /^===== / { skip = 0 } !skip' \
        "$1/NOTICE" >"$1/NOTICE.less"
    mv "$1/NOTICE.less" "$1/NOTICE"
}
# A file the less, or the record naming a package of its own
# architecture as of another's.
gone() { rm "$work/files/$1"; }
# The source packages taken away, each .dsc with the files it lists.
no_sources() { (cd "$work/files" && dcmd rm -f -- *.dsc); }
# A source package that the NOTICEs name, beside the programs, one of
# whose files is not as its .dsc has it: changed after the .dsc was made.
wrong_source() {
    local dsc name source_version part=$work/files/part.tar.xz
    dsc=$(grep -om 1 '[a-z0-9][a-z0-9.+-]*_[^ _/]*\.dsc' "$tree/build/release/NOTICE")
    name=${dsc%%_*} source_version=${dsc#*_}
    source_version=${source_version%.dsc}
    echo x >"$part"
    printf 'Format: 3.0 (native)\nSource: %s\nVersion: %s\nFiles:\n %s 2 part.tar.xz\nChecksums-Sha256:\n %s 2 part.tar.xz\n' \
        "$name" "$source_version" "$(md5sum <"$part" | cut -d' ' -f1)" "$(sha256sum <"$part" | cut -d' ' -f1)" \
        >"$work/files/${name}_${source_version#*:}.dsc"
    echo y >>"$part"
}
# A 32-bit ARM program that needs an ARMv6 core: its first instruction,
# "mov fp, #0", made "rev fp, fp", which leaves fp 0 as the kernel
# starts it, on a core that has rev.
needs_armv6() { python3 "$tree/tests/faults.py" armv6 "$1/biglietti"; }
unix_licence() { sed -i 's/\r$//' "$1/LICENSE.txt"; }
unix_notice() { sed -i 's/\r$//' "$1/NOTICE.txt"; }
no_mark() { sed -i '1s/^\xEF\xBB\xBF//' "$1/LEGGIMI.txt"; }
another_version() { echo "biglietti-9.9.9" >>"$work/tree/README.md"; }
record() { sed -i "$1" "$work/files/biglietti-$version.buildinfo"; }
# switched PRESET FROM TO: the switch FROM made TO in what GCC recorded
# in PRESET's object file, as a later switch that cancels or lowers it
# would leave it.
switched() {
    object "$1" --dump-section .GCC.command.line="$work/switches"
    sed -i "s/ $2\( \|\x0\)/ $3\1/" "$work/switches"
    grep -qaF -- " $3" "$work/switches"
    object "$1" --update-section .GCC.command.line="$work/switches"
}
no_clash() { switched "$1" -fstack-clash-protection -fno-stack-clash-protection; }
weak_protector() { switched "$1" -fstack-protector-strong -fstack-protector; }
# The compile line with a later -U and -D that lower _FORTIFY_SOURCE.
fortify_lowered() {
    sed -i 's| -o CMakeFiles/| -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=1&|' "$work/tree/build/$1/compile_commands.json"
    grep -q -- '-D_FORTIFY_SOURCE=1 -o' "$work/tree/build/$1/compile_commands.json"
}
# The sums, and the bill: a checksum that is not the file's, and, each
# taken out, the source packages, or what a .deb's program depends on;
# a package URL's architecture or upstream, or a licence, made another.
sums() { sed -i '1s/^[0-9a-e]/f/;t;1s/^f/0/' "$work/files/SHA256SUMS"; }
sums_less() { sed -i "/  biglietti-$version.cdx.json\$/d" "$work/files/SHA256SUMS"; }
bill() { python3 "$tree/tests/faults.py" bill "$1" "$work/files/biglietti-$version.cdx.json"; }

# The source tarball not the tree's: a file changed, one taken out, one
# more, one's mode; or not the commit's, the tree made a git checkout of
# its own files.
tarball_not_commit() {
    (cd "$work/tree" && git init -q && git add -A &&
        git -c user.name=drill -c user.email=drill@example.org commit -qm "the tree")
    tarball_not_tree
}
tarball_not_tree() {
    local top=$work/tarball/biglietti-$version
    mkdir "$work/tarball"
    tar -xzf "$work/files/biglietti-$version.tar.gz" -C "$work/tarball"
    sed -i 's/Ad ogni ragazzo/Ad ogni ragazza/' "$top/src/biglietti.cpp"
    rm "$top/packaging/fetched"
    echo extra >"$top/extra"
    chmod +x "$top/README.md"
    (cd "$work/tarball" && find . -type f -printf '%P\n' | sort | tar -czf "$work/files/biglietti-$version.tar.gz" -T -)
}
# No build of the files here, and a rebuild of them that fails.
unrebuilt() {
    rm "$work/tree/build/release/CMakeCache.txt"
    printf '#!/bin/sh\nexit 1\n' >"$work/tree/tools/rebuild"
}
# A helper of the check that fails, or names nothing where it must: the
# preset's nm, as its cache names it, made false or true.
helper() { sed -i "s|^CMAKE_NM:FILEPATH=.*|CMAKE_NM:FILEPATH=$2|" "$work/tree/build/$1/CMakeCache.txt"; }
# A member as the install rules never make it: setuid and world-writable,
# or owned by another than root.
setuid() { chmod 4777 "$1/biglietti"; }
owned_by_1000() { python3 "$tree/tests/faults.py" owned "$work/files/$1" 1000; }
# A .deb's control: Depends lowered, a relation more, a maintainer
# script more; and its copyright file under another licence's words.
lowered() { sed -i 's/libc6 (>= 2.34)/libc6 (>= 2.17)/' "$1/../../DEBIAN/control"; }
recommends() { sed -i '/^Depends:/a Recommends: gdb' "$1/../../DEBIAN/control"; }
postinst() {
    printf '#!/bin/sh\nset -e\nchmod u+s /usr/bin/biglietti\n' >"$1/../../DEBIAN/postinst"
    chmod 0755 "$1/../../DEBIAN/postinst"
}
not_granted() { sed -i 's/Permission is hereby granted/Permission is not granted/' "$1/../share/doc/biglietti/copyright"; }
# Another licence's text, or a manual of another version.
other_licence() { cp /usr/share/common-licenses/Apache-2.0 "$1/LICENSE"; }
other_manual() { sed -i "s/$version/9.9.9/g" "$1/biglietti.1"; }

# drill SAYS [--also KEY]... COMMAND...: after COMMAND on a fresh copy
# of its own, its sums, bill and record made to agree with its files
# again (tests/reseal.py), as anyone who tampers with a release would
# make them, check-release must end with status 1, and the records of
# its findings (--findings) must be exactly one that says SAYS and one
# of each KEY (tests/findings-exact.py): the checks that vouch for what
# COMMAND broke fail, and they alone.  A KEY, "FILE MESSAGE [TAG]", is
# another finding that the same fault makes by its nature: a program
# that cannot run answers nothing.  Its verdict is kept in order.
# drill_unsealed SAYS ... COMMAND...: the same, with the files that
# COMMAND faults left as it left them, and the files that vouch for
# them (the record for the bill, the sums for both) made to agree:
# for a fault in the sums, the bill's or the record's checksums.
drills=0 reseal=(python3 "$tree/tests/reseal.py")
drill_unsealed() {
    reseal=(python3 "$tree/tests/reseal.py" --as-they-are)
    drill "$@"
    reseal=(python3 "$tree/tests/reseal.py")
}
drill() {
    local says=$1 also=()
    shift
    while [ "$1" = --also ]; do
        also+=("$2")
        shift 2
    done
    drills=$((drills + 1))
    work=$scratch/$drills
    (
        fresh
        "$@"
        "${reseal[@]}" "$work/files"
        # The verdict is the check's status, 1, and its findings' records,
        # never its words, as its own lines say "ok:" and "FAIL:" too.
        status=0
        "$work/tree/tools/check-release" "${sources[@]}" --findings="$work/findings.jsonl" "$work/files" \
            >"$work/said" 2>&1 || status=$?
        if [ "$status" != 1 ]; then
            sed 's/^/  /' "$work/said"
            echo "FAIL: with $*, check-release ended with status $status, not 1, where it must find: $says"
        elif ! python3 "$tree/tests/findings-exact.py" "$work/findings.jsonl" "$says" "${also[@]}" >"$work.why" 2>&1; then
            sed 's/^/  /' "$work.why"
            echo "FAIL: with $*, check-release did not find exactly: $says${also[*]:+ and }${also[*]}"
        else
            echo "ok: $*: $says"
            : >"$work.passed"
        fi >"$work.verdict" 2>&1
    ) &
}

# The copy as it was made passes, or no fault below would say anything.
(
    work=$scratch/control
    fresh
    python3 "$tree/tests/reseal.py" "$work/files"
    if "$work/tree/tools/check-release" "${sources[@]}" "$work/files" >"$work/said" 2>&1; then
        echo "ok: check-release passes on a copy with no fault"
        : >"$scratch/control.passed"
    else
        sed 's/^/  /' "$work/said"
        echo "FAIL: check-release fails on a copy with no fault"
    fi >"$scratch/control.verdict"
) &
# The other findings that a fault makes by its nature, for --also, each
# as its record keys it: a program that cannot run answers nothing;
# lintian and hardening-check read what the checks of its ELF headers
# read; objcopy, taking a section out of a linked program, leaves no
# RELRO segment in it either; a file of the release less, or more, is
# not the one that the bill, SHA256SUMS or the record lists.
# also FILE MESSAGE...: the --also words of one finding of FILE of each
# MESSAGE ("lintian TAG", "hardening_check PROPERTY"), into keys.
also() {
    local file=$1
    shift
    keys=()
    for message in "$@"; do keys+=(--also "$file $message"); done
}
also "$static-x86_64.tar.gz" needs_libraries dynamic_section package_note not_built
differs=(--also "biglietti-$version.cdx.json sums_not_bill")
drill "$static-x86_64.tar.gz: a program interpreter: it is not static" "${keys[@]}" in_static x86_64 dynamic
drill "$static-aarch64.tar.gz: a stack that can run code" --also "$static-aarch64.tar.gz not_built" in_static aarch64 execstack
drill "$static-arm.tar.gz: no RELRO segment" --also "$static-arm.tar.gz not_built" in_static arm norelro
also "$static-x86_64.tar.gz" no_relro
drill "$static-x86_64.tar.gz: its package note: the program's note is {}," "${keys[@]}" --also "$static-x86_64.tar.gz not_built" in_static x86_64 no_note
also "${deb}_amd64.deb" no_answer "lintian hardening-no-pie" "hardening_check Position-Independent-Executable"
drill "${deb}_amd64.deb: its program is not PIE" "${keys[@]}" --also "${deb}_amd64.deb not_built" in_deb amd64 exec_type
also "${deb}_arm64.deb" no_answer "lintian hardening-no-bindnow" "hardening_check Immediate-binding"
drill "${deb}_arm64.deb: no BIND_NOW: RELRO is only partial" "${keys[@]}" --also "${deb}_arm64.deb not_built" in_deb arm64 lazy
drill "${deb}_armhf.deb: a stack that can run code" --also "${deb}_armhf.deb not_built" in_deb armhf execstack
also "${deb}_amd64.deb" no_answer "hardening_check Stack-protected"
drill "${deb}_amd64.deb: no stack protector" "${keys[@]}" --also "${deb}_amd64.deb not_built" in_deb amd64 unprotected
also "${deb}_arm64.deb" no_answer
drill "${deb}_arm64.deb: not fortified" "${keys[@]}" --also "${deb}_arm64.deb not_built" in_deb arm64 unchecked
also "${deb}_armhf.deb" no_relro "lintian hardening-no-relro" "hardening_check Read-only-relocations"
drill "${deb}_armhf.deb: its package note: the program's note is {}," "${keys[@]}" --also "${deb}_armhf.deb not_built" in_deb armhf no_note
drill "$static-x86_64.tar.gz: no stack protector" \
    object release --redefine-sym __stack_chk_fail=__stack_chk_faiX
drill "$static-arm.tar.gz: not fortified" not_fortified_object arm
drill "biglietti-$version-win64.zip: no stack protector" \
    object windows --redefine-sym __stack_chk_fail=__stack_chk_faiX
drill "$static-aarch64.tar.gz: compiled without -fstack-clash-protection" no_clash arm64
drill "${deb}_armhf.deb: compiled without -fstack-clash-protection" no_clash deb-armhf
drill "$static-arm.tar.gz: compiled with -fstack-protector, not -fstack-protector-strong" weak_protector arm
drill "${deb}_amd64.deb: compiled with _FORTIFY_SOURCE at 1, below 2" fortify_lowered deb
drill "$static-x86_64.tar.gz: compiled without -fcf-protection" \
    object release --remove-section .note.gnu.property
drill "${deb}_arm64.deb: compiled without -mbranch-protection=standard" \
    object deb-arm64 --remove-section .note.gnu.property
drill "$static-x86_64.tar.gz: it holds" in_static x86_64 extra
also "$static-aarch64.tar.gz" not_made
drill "$static-aarch64.tar.gz: its program does not answer 10 3" "${keys[@]}" in_static aarch64 mute
drill "$static-arm.tar.gz: its program does not answer 10 3 under qemu-arm -cpu arm926" --also "$static-arm.tar.gz not_built" in_static arm needs_armv6
drill "$static-arm.tar.gz: man ./biglietti.1 does not read its manual" \
    --also "$static-arm.tar.gz manual_other" in_static arm no_manual
drill "$static-arm.tar.gz: its biglietti.1 is not build/arm/biglietti.1, the manual that the tree makes" \
    in_static arm other_manual
drill "$static-aarch64.tar.gz: its LICENSE is not the tree's LICENSE" in_static aarch64 other_licence
drill "$static-x86_64.tar.gz: its member $static-x86_64/biglietti is a file of mode 4777, owned by 0:0," \
    in_static x86_64 setuid
drill "$static-x86_64.tar.gz: its member $static-x86_64/LICENSE is a file of mode 0644, owned by 1000:1000," \
    owned_by_1000 "$static-x86_64.tar.gz"
drill "${deb}_arm64.deb: its Depends is \"libc6 (>= 2.17), libgcc-s1 (>= 3.0), libstdc++6 (>= 4.4)\", where dpkg-shlibdeps makes \"libc6 (>= 2.34)," \
    in_deb arm64 lowered
drill "${deb}_amd64.deb: its control gives Recommends, a relation that the build gives none of" in_deb amd64 recommends
drill "${deb}_amd64.deb: its control archive holds control md5sums postinst, not control md5sums" in_deb amd64 postinst
drill "${deb}_armhf.deb: its copyright file gives the licence Expat, not the text of LICENSE" in_deb armhf not_granted
drill "biglietti-$version.cdx.json: its metadata.component is ('biglietti', '9.9.9', ['GPL-2.0-only']), not biglietti $version under MIT" \
    bill metadata
drill "biglietti-$version.cdx.json: it gives the program in $static-arm.tar.gz the version 9.9.9, not $version" \
    bill program_version
drill "biglietti-$version.cdx.json: it gives libc6-dev the version 2.36-9+deb12u" bill purl_version
also "biglietti-$version.tar.gz" tarball_lacks tarball_beyond tarball_mode
drill "biglietti-$version.tar.gz: its src/biglietti.cpp is not the commit's" "${keys[@]}" tarball_not_commit
drill "biglietti-$version.tar.gz: its src/biglietti.cpp is not the tree's" "${keys[@]}" tarball_not_tree
# The record without the packages of the binutils and the emulator that
# the build ran.
drill "biglietti-$version.buildinfo: it does not name qemu-user, which the build ran" \
    --also "biglietti-$version.buildinfo untraced" record '/^ qemu-user (= /d; /^ binutils-mingw-w64-x86-64 (= /d'
# With no build here, the files are built again first: a rebuild that
# fails is a finding, never a pass.
drill "not checked whole (above); what was built again is kept in" unrebuilt
# A helper that fails is a finding, where its failure could be lost; one
# that names nothing where it must, too.
drill "$static-x86_64.tar.gz: the check of $static-x86_64.tar.gz could not be made: /bin/false" helper release /bin/false
drill "$static-arm.tar.gz: the check of $static-arm.tar.gz could not be made: /bin/true" helper arm /bin/true
drill "${deb}_amd64.deb: lintian --pedantic says: W: biglietti: non-standard-executable-perm" in_deb amd64 group_writable
also "${deb}_arm64.deb" not_made "lintian package-contains-no-arch-dependent-files"
drill "${deb}_arm64.deb: its program does not answer 10 3" "${keys[@]}" in_deb arm64 mute
also "${deb}_armhf.deb" preinst_names "lintian maintainer-script-empty" "lintian maintainer-script-ignores-errors"
drill "${deb}_armhf.deb: its preinst is not build/deb-armhf/preinst" "${keys[@]}" in_deb armhf takes_all
drill "biglietti-$version-win64.zip: LICENSE.txt is not LICENSE with CR LF line breaks" in_zip unix_licence
drill "biglietti-$version-win64.zip: NOTICE.txt has a line break that is not CR LF" in_zip unix_notice
drill "biglietti-$version-win64.zip: LEGGIMI.txt does not begin with UTF-8's byte-order mark" in_zip no_mark
drill "README.md: it names biglietti-9.9.9, but the version is $version" another_version
drill "biglietti-$version.buildinfo: no Installed-Build-Depends field" --also "biglietti-$version.buildinfo untraced" \
    record 's/^Installed-Build-Depends:/Installed:/'
drill "biglietti-$version.buildinfo: its Architecture is not" record 's/^Architecture: source /&armel /'
drill_unsealed "biglietti-$version.buildinfo: its Checksums-Sha256 are not those of the built files" \
    record '/^Checksums-Sha256:/,/^[^ ]/s/^ [0-9a-f]/ x/'
drill "biglietti-$version.buildinfo: it does not name cmake, which the build ran" record '/^ cmake (= /d'
drill "biglietti-$version.buildinfo: its SOURCE_DATE_EPOCH, \"\", is not" record '/^ SOURCE_DATE_EPOCH=/d'
drill "biglietti-$version.buildinfo: its BIGLIETTI_MAINTAINER, \"Someone else" \
    record 's/^ BIGLIETTI_MAINTAINER="/&Someone else, not /'
drill "biglietti-$version.buildinfo: its Checksums-Fetched-Sha256 lack libc6-dev_" \
    record '/^Checksums-Fetched-Sha256:/,/^[^ ]/{/ libc6-dev_/d}'
drill "biglietti-$version.buildinfo: it does not name g++-12-aarch64-linux-gnu, which the build ran" \
    record '/^ g++-12-aarch64-linux-gnu (= /d'
drill_unsealed "biglietti-$version.buildinfo: its Checksums-Md5 are not those of the built files" \
    record '/^Checksums-Md5:/,/^[^ ]/s/^ [0-9a-f]/ x/'
drill_unsealed "biglietti-$version.buildinfo: its Checksums-Sha1 are not those of the built files" \
    record "/^Checksums-Sha1:/,/^[^ ]/{/ biglietti-$version.cdx.json\$/d}"
drill "biglietti-$version.buildinfo: it qualifies a package of the build's own architecture" \
    record "s/^ cmake (/ cmake:$(dpkg --print-architecture) (/"
drill "${deb}_arm64.deb: not among the files in" "${differs[@]}" --also "biglietti-$version.buildinfo record_sums" \
    gone "${deb}_arm64.deb"
drill "$static-aarch64.tar.gz: no GNU_STACK segment, so the stack may run code" --also "$static-aarch64.tar.gz not_built" in_static aarch64 nostack
also "$static-x86_64.tar.gz" no_relro
drill "$static-x86_64.tar.gz: its program, of build ID none, is not" "${keys[@]}" in_static x86_64 no_build_id
also "${deb}_arm64.deb" no_relro "lintian hardening-no-relro" "hardening_check Read-only-relocations"
drill "${deb}_arm64.deb: its program, of build ID none, is not" "${keys[@]}" in_deb arm64 no_build_id
drill "biglietti-$version-win64.zip: its biglietti.exe is not" in_zip byte_more
drill "$static-x86_64.tar.gz: its program, of build ID" in_static x86_64 patched
drill "${deb}_amd64.deb: its program, of build ID" in_deb amd64 patched
drill "$static-arm.tar.gz: its package note: the program's note is" --also "$static-arm.tar.gz not_built" in_static arm another_note
drill "${deb}_armhf.deb: its preinst does not name" --also "${deb}_armhf.deb preinst_other" in_deb armhf names_another
drill "biglietti-$version-win64.zip: LEGGIMI.txt is not UTF-8" in_zip not_utf8
drill "$static-x86_64.tar.gz: the bill alone names libstdc++-12-dev" --also "$static-x86_64.tar.gz purl_upstream" \
    in_static x86_64 notice_less
drill "$static-aarch64.tar.gz: NOTICE does not hold the text of /usr/share/common-licenses/GPL-3, which it names" \
    in_static aarch64 no_texts
# Its reader died unseen, in a process substitution, and said nothing.
drill "$static-aarch64.tar.gz: NOTICE cannot be read for the licence texts that it names: NOTICE is not text in UTF-8" \
    in_static aarch64 notice_not_utf8
drill "biglietti-$version.cdx.json: it gives biglietti the licence GPL-2.0-only, but LICENSE is MIT" bill own
drill_unsealed "SHA256SUMS: it does not list each file beside it but itself: it lacks biglietti-$version.cdx.json," \
    sums_less
# Every program's SHA-256 made another, each found.
keys=()
for file in "$static"-{x86_64,aarch64}.tar.gz "${deb}"_{amd64,arm64,armhf}.deb "biglietti-$version-win64.zip"; do
    keys+=(--also "$file bill_program")
done
drill_unsealed "$static-arm.tar.gz: the bill does not give its program's SHA-256" "${keys[@]}" bill program
also "${deb}_amd64.deb" no_answer not_pie "lintian hardening-no-pie"
drill "${deb}_amd64.deb: hardening-check says: Position Independent Executable: no" "${keys[@]}" --also "${deb}_amd64.deb not_built" in_deb amd64 exec_type
drill_unsealed "SHA256SUMS: not the files' checksums" "${differs[@]}" sums
drill_unsealed "biglietti-$version.cdx.json: its files and checksums are not those of SHA256SUMS" bill checksum
drill "biglietti-$version.cdx.json: its source packages are not those that the NOTICEs name" "${differs[@]}" \
    bill sources
# A fact that every program, or every .deb, shares, made wrong: found in each.
drill "${deb}_amd64.deb: the bill alone names nothing; Depends alone, libc6 -" --also "${deb}_arm64.deb held" \
    --also "${deb}_armhf.deb held" bill pkg:deb/debian/libc6
drill "$static-arm.tar.gz: the bill says that libc6-dev, which its program holds, is of arch=amd64, not armel" bill arch
drill "$static-x86_64.tar.gz: the bill gives libc6-dev, which its program holds, the licence GPL-3.0-or-later," \
    --also "$static-aarch64.tar.gz licence" --also "$static-arm.tar.gz licence" bill licence
drill "$static-arm.tar.gz: the bill says that libstdc++-12-dev, which its program holds, is of upstream=gcc-13," \
    --also "$static-x86_64.tar.gz purl_upstream" --also "$static-aarch64.tar.gz purl_upstream" bill upstream
# A run's files without the sources, taken for a release's, or a
# release's with its sources taken away; and a source beside them whose
# files are not those of its .dsc.
if [ ${#sources[@]} -gt 0 ]; then
    sources=()
    drill "which the NOTICEs say is published beside the programs: this is not a release" true
else
    drill "which the NOTICEs say is published beside the programs: this is not a release" "${differs[@]}" no_sources
fi
drill "lists are not all here as it has them" "${differs[@]}" wrong_source
wait
# Each drill's verdict, in the log, and its failures where the drill's
# own output goes too.
failed=0
cat "$scratch/control.verdict" 2>/dev/null || echo "FAIL: the copy with no fault gave no verdict"
[ -e "$scratch/control.passed" ] || failed=1
for ((i = 1; i <= drills; i++)); do
    cat "$scratch/$i.verdict" 2>/dev/null || echo "FAIL: drill $i gave no verdict"
    [ -e "$scratch/$i.passed" ] || failed=1
done
# Each message that check-release can give, brought out by a drill above.
python3 "$tree/tests/messages-drilled.py" "$tree/tools/release/check/messages.py" MESSAGES 0 "$scratch"/*/findings.jsonl ||
    failed=1
[ "$failed" = 0 ]
held "check-release passes the copy with no fault, and fails each of the $drills faults with exactly its finding; every message of it is brought out"
