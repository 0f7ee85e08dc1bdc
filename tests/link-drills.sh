#!/usr/bin/env bash
# usage: tests/link-drills.sh
#
# What the link of the program promises, each drilled in a build of its
# own: NOTICE names every library linked in, from its Debian package,
# and a library in no package fails the build; the package note is the
# release's; NOTICE, read against the map by tests/notice-map.py, lacks
# nothing and adds nothing; a map in French gives the same NOTICE; a
# copy of the C library given with BIGLIETTI_LIBC_DIR is the one linked,
# and a copy that lacks a file is refused at configure.  Run after the
# release preset's workflow (build/release/).  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

say "A library linked in that no notice names: named, from its Debian package"
rm -rf build/linked-more
cmake --preset release -B build/linked-more -DBUILD_TESTING=OFF \
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--undefined=crypt -l:libcrypt.a"
cmake --build build/linked-more
grep -q '^- libcrypt-dev ' build/linked-more/NOTICE

say "A library linked in that no Debian package holds: the build fails"
rm -rf build/linked-unknown build/unknown
mkdir build/unknown
echo 'int unknown_library(void) { return 0; }' >build/unknown/unknown.c
cc -c build/unknown/unknown.c -o build/unknown/unknown.o
ar rcs build/unknown/libunknown.a build/unknown/unknown.o
cmake --preset release -B build/linked-unknown -DBUILD_TESTING=OFF \
    "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--undefined=unknown_library $PWD/build/unknown/libunknown.a"
fails build/linked-unknown.log "libunknown.a, linked into the program, is in no Debian" \
    cmake --build build/linked-unknown

say "A program linked with a package note that is not the release's, of another version, or not JSON: the build fails"
# The last --package-metadata that ld is given is the one it takes,
# from a response file, where the JSON's commas stay.
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
for row in '{}|is not the one asked for, {"name":"biglietti"' \
    "{\"name\":\"biglietti\",\"version\":\"9.9.9\",\"architecture\":\"x86_64\"}|is not the one asked for, {\"name\":\"biglietti\",\"version\":\"$version\"" \
    'x|was linked without its package note'; do
    rm -rf build/wrong-note
    printf "'--package-metadata=%s'\n" "${row%%|*}" >build/wrong-note.rsp
    cmake --preset release -B build/wrong-note -DBUILD_TESTING=OFF \
        "-DCMAKE_CXX_STANDARD_LIBRARIES=-Wl,@$PWD/build/wrong-note.rsp"
    fails build/wrong-note.log "${row#*|}" cmake --build build/wrong-note
done

say "NOTICE read against the map by code of its own: a package left out of it, or a library linked in that it does not name, fails"
grep -v '^- libstdc++-12-dev ' build/release/NOTICE >build/notice-less
fails build/notice-less.log 'libstdc++.a, of libstdc++-12-dev, which NOTICE does not name' \
    python3 tests/notice-map.py build/release/biglietti.map build/notice-less build/release
fails build/notice-less.log 'libcrypt.a, of libcrypt-dev, which NOTICE does not name' \
    python3 tests/notice-map.py build/linked-more/biglietti.map build/release/NOTICE build/linked-more
# And the other way: a package that NOTICE names, but the link took nothing of.
cp build/release/NOTICE build/notice-more
echo '- zlib1g-dev 1:1.2.13.dfsg-1 (compression library - development),' >>build/notice-more
fails build/notice-more.log 'NOTICE names zlib1g-dev, of which the map takes nothing' \
    python3 tests/notice-map.py build/release/biglietti.map build/notice-more build/release

say "A link whose map ld writes in French: the notice names the same packages"
rm -rf build/linked-french
LC_ALL=fr_CH.UTF-8 cmake --preset release -B build/linked-french -DBUILD_TESTING=OFF
LC_ALL=fr_CH.UTF-8 cmake --build build/linked-french
grep -q "^Membre d'archive inclus\?" build/linked-french/biglietti.map
cmp build/release/NOTICE build/linked-french/NOTICE

say "Each static program linked with a copy of the C library, in another folder: the map takes the copy"
# The armel packages are fetched where the arm preset's link takes them.
packaging/fetch-packages armel build/armel-libraries
for row in release:/usr/lib/x86_64-linux-gnu arm64:/usr/lib/aarch64-linux-gnu arm:$PWD/build/armel-libraries/usr/lib/arm-linux-gnueabi; do
    preset=${row%%:*}
    libc=build/libc-$preset
    rm -rf "$libc" "build/relinked-$preset"
    mkdir -p "$libc"
    cp "${row#*:}"/{libc.a,libm.a,crt1.o,crti.o,crtn.o} "$libc/"
    # x86-64's libm.a is a linker script, which names archives beside it:
    # copied too, and the script made to name the copies.
    if grep -q '^GROUP' "$libc/libm.a"; then
        sed -n 's/^GROUP ( \(.*\) )$/\1/p' "$libc/libm.a" | xargs -n 1 | xargs -I{} cp {} "$libc/"
        sed -i "s|${row#*:}/|$PWD/$libc/|g" "$libc/libm.a"
    fi
    cmake --preset "$preset" -B "build/relinked-$preset" -DBUILD_TESTING=OFF -DBIGLIETTI_LIBC_DIR="$PWD/$libc"
    cmake --build "build/relinked-$preset"
    grep -q "^$PWD/$libc/libc.a(" "build/relinked-$preset/biglietti.map"
    grep -qx "LOAD $PWD/$libc/crt1.o" "build/relinked-$preset/biglietti.map"
    # Nothing of the C library's own folder: no start file, no member, no script.
    if grep -qF "${row#*:}/" "build/relinked-$preset/biglietti.map"; then false; fi
done

say "A C library's folder that lacks a file that the link takes from it, or whose script names one outside it: refused at configure"
# A row: what is done to a copy of the x86-64 folder above, then what
# the refusal says.
for row in 'rm build/libc-lacking/crtn.o|has no crtn.o, which the link takes from it' \
    'cp /usr/lib/x86_64-linux-gnu/libm.a build/libc-lacking/|a linker script that names /usr/lib/x86_64-linux-gnu/libm'; do
    rm -rf build/libc-lacking build/relinked-lacking
    cp -r build/libc-release build/libc-lacking
    bash -ec "${row%%|*}"
    fails build/relinked-lacking.log "${row#*|}" \
        cmake --preset release -B build/relinked-lacking -DBUILD_TESTING=OFF -DBIGLIETTI_LIBC_DIR="$PWD/build/libc-lacking"
done
held "NOTICE names every library that the map takes, in English or French, from a copy of the C library too; a library that no package holds, a package note that is not the release's and a C library's folder that lacks a file each fail the build"
