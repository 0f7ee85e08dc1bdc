#!/usr/bin/env bash
# usage: tests/release-drills.sh [FOLDER]
#
# The release's files in FOLDER, build/packages/ if not given, as
# tools/packages made them (build/packages-without-sources/ for a run
# --without-glibc-source, whose files are also drilled as a release's),
# read again: every check of check-release shown to fail; the bill of
# materials validated strictly, and a wrong one refused; the tarball
# rebuilt with the variables that compilers, linkers, CMake, make, ninja,
# tar, gzip and zip read, traced as a whole, giving every file as the
# record has it, and a record that lacks a package of the trace, named;
# the release rebuilt by tools/rebuild, every file as the record has it,
# and a published file changed after its build named.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
packages=${1:-build/packages}
sources=()
# The sources beside a release's files, for the bill of its rebuild, as
# CONTRIBUTING.md's rebuild takes them.
from=(--sources-from="$PWD/$packages")
if [ "$packages" = build/packages-without-sources ]; then
    sources=(--without-sources) from=()
fi
bom=$packages/biglietti-$version.cdx.json
record=$packages/biglietti-$version.buildinfo
# The tree that built the files, whose build folders check-release reads.
tree=build/source/biglietti-$version

say "Every check of check-release fails on a published file, a paper or a record that lacks what it checks"
"$tree/tests/check-release-drills.py" "${sources[@]}" "$packages"

say "The bill of materials validated strictly by the CycloneDX library; with a field made wrong, refused"
tools/cyclonedx/validate "$bom"
sed 's/"alg": "SHA-256"/"alg": "SHA-999"/' "$bom" >build/bom-wrong.cdx.json
fails build/bom-wrong.log 'FAIL: build/bom-wrong.cdx.json is not valid CycloneDX 1.6' \
    tools/cyclonedx/validate build/bom-wrong.cdx.json

say "The tarball rebuilt with the variables that compilers, linkers, CMake, make, ninja, tar, gzip and zip read: every file as the record has it"
rm -rf build/hostile
mkdir build/hostile
tar -xzf "$packages/biglietti-$version.tar.gz" -C build/hostile
# Traced as a whole, apart from the record's own tracing, which stands
# aside beneath another tracer, and says so at its end.
strace -f -qq -z -y -e trace=execve,execveat,open,openat,openat2 -o build/hostile/trace \
    env CC=clang CXX=clang++ CFLAGS=-O0 CXXFLAGS="-O0 -g3 -DX=1" CPPFLAGS=-DY=1 LDFLAGS=-Wl,-z,noseparate-code \
    LIBRARY_PATH=/nonexistent CPATH=/nonexistent GCC_EXEC_PREFIX=/nonexistent/ \
    CMAKE_GENERATOR=Ninja CMAKE_BUILD_TYPE=Debug CMAKE_TOOLCHAIN_FILE=/nonexistent \
    CMAKE_PREFIX_PATH=/nonexistent VERBOSE=1 MAKEFLAGS=-k NINJA_STATUS=x \
    GZIP=-1 TAR_OPTIONS=--owner=1000 ZIPOPT=-0 ZIP=-0 LD_LIBRARY_PATH=/nonexistent \
    "build/hostile/biglietti-$version/tools/packages" --build-only --skip-tests "${from[@]}" | tee build/hostile.log
tail -n 1 build/hostile.log | grep -q '^NOT A RELEASE: built under a tracer, process [0-9]*, beneath which strace'
# The record's checksums, read by its reader.
sums=$PWD/build/hostile/record.sha256
/usr/bin/python3 tools/release/record.py sums "$record" >"$sums"
(cd "build/hostile/biglietti-$version/build/packages" && sha256sum --check "$sums")

if [ ${#from[@]} -gt 0 ]; then
    say "Rebuilt as CONTRIBUTING.md says, its commands as pasted, untraced, with the release's sources: every file as the record has it, and named a release's"
    rm -rf build/rebuilt
    cp -a "$packages" build/rebuilt
    mapfile -t commands < <(paper_commands CONTRIBUTING.md "Building a release again")
    test ${#commands[@]} = 3
    (cd build/rebuilt && bash -ec "$(printf '%s\n' "${commands[@]}")") | tee build/rebuilt.log
    grep -q "^A RELEASE: built again with --build-only, with the sources of the C library from $(realpath build/rebuilt)" build/rebuilt.log
    test "$(tail -n 1 build/rebuilt.log)" = "ok: every file of . but the record is built again the same, byte for byte"
    # A published file changed after its build, named, with diffoscope's
    # report, and a file that the build does not make.
    rm -rf build/rebuilt build/rebuilt-changed
    cp -a "$packages" build/rebuilt-changed
    echo >>"build/rebuilt-changed/biglietti-$version.cdx.json"
    echo "a file more" >build/rebuilt-changed/stray
    fails build/rebuilt-changed.log "FAIL: biglietti-$version.cdx.json: build/rebuilt-changed's is not the record's; diffoscope's report: build/rebuilt/biglietti-$version.cdx.json.diffoscope.txt" \
        tools/rebuild --into build/rebuilt build/rebuilt-changed
    grep -qx "FAIL: stray: the build does not make it" build/rebuilt-changed.log
    test "$(grep -c '^FAIL: ' build/rebuilt-changed.log)" = 3
    test -s "build/rebuilt/biglietti-$version.cdx.json.diffoscope.txt"
fi

say "The release's record names every package of a file that the traced rebuild used; with one taken out, that one is named"
python3 tests/record-covers.py build/hostile/trace "$record"
grep -v '^ cmake (= ' "$record" >build/hostile/record-less
fails build/hostile/record-less.log ', of cmake, which the record does not name' \
    python3 tests/record-covers.py build/hostile/trace build/hostile/record-less
# A package whose files the rebuild only opened, and never ran: its
# headers and archives; the arm64 one of the same name does not stand in.
grep -v '^ libstdc++-12-dev (= ' "$record" >build/hostile/record-less
fails build/hostile/record-less.log ', of libstdc++-12-dev, which the record does not name' \
    python3 tests/record-covers.py build/hostile/trace build/hostile/record-less

say "Outside a checkout, a tool that needs git says so in one line"
fails build/no-git.log 'needs a git checkout' "build/hostile/biglietti-$version/tools/reproducible"
test "$(wc -l <build/no-git.log)" = 1
held "every check of check-release fails alone on its fault; the bill validated, and refused when wrong; the hostile rebuild and the plain one with the sources give every file as the record has it, the plain one named a release's, and a record that lacks a traced package is refused"
