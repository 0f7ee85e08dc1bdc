#!/usr/bin/env bash
# usage: tests/fetch-drills.sh
#
# packaging/fetch-sources: a source package fetched whole and checked,
# with glibc 2.36-9+deb12u14, the 32-bit ARM program's; the same refused,
# named, with nothing put in the folder, from a registry that cannot give
# it (tests/no-sources-proxy.py) and from a repository that is not
# signed; the same taken from a release's folder, and refused there when
# damaged; and packaging/fetch-packages refusing a .deb that it cannot
# fetch or that is not the one listed, and a package that apt does not
# know.  tests/without-sources.sh drills tools/packages on a machine
# whose registry gives no sources.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

rm -rf build/sources build/no-sources
packaging/fetch-sources build/sources glibc=2.36-9+deb12u14
dscverify --no-sig-check build/sources/glibc_2.36-9+deb12u14.dsc
# The same, from a registry that gives the packages but not their sources.
registry_without_sources
fails build/no-sources.log 'FAIL: the source package glibc 2.36-9+deb12u14 could not be fetched' \
    env http_proxy="$registry" packaging/fetch-sources build/no-sources glibc=2.36-9+deb12u14
test ! -e build/no-sources

# The same source, from a machine whose one apt source is a repository
# that is not signed, as APT_CONFIG gives it: its index refused, named,
# and the source with it.
unsigned=$PWD/build/unsigned
rm -rf "$unsigned"
mkdir -p "$unsigned/repository" "$unsigned/parts"
cp -l build/sources/* "$unsigned/repository/"
(cd "$unsigned/repository" && dpkg-scansources . >Sources)
printf 'Suite: drill\nCodename: drill\n' >"$unsigned/repository/Release"
echo "deb file:$unsigned/repository ./" >"$unsigned/sources.list"
printf 'Dir::Etc::sourcelist "%s";\nDir::Etc::sourceparts "%s";\n' "$unsigned/sources.list" "$unsigned/parts" >"$unsigned/apt.conf"
fails build/unsigned.log "apt-get update: E: The repository 'file:$unsigned/repository ./ Release' is not signed." \
    env APT_CONFIG="$unsigned/apt.conf" packaging/fetch-sources "$unsigned/fetched" glibc=2.36-9+deb12u14
grep -q 'FAIL: the source package glibc 2.36-9+deb12u14 could not be fetched' build/unsigned.log
test ! -e "$unsigned/fetched"

# Taken from a release's folder, as a rebuild takes them: the same
# files; with one of them damaged, refused.
rm -rf build/sources-again build/sources-damaged build/sources-refused
packaging/fetch-sources --from=build/sources build/sources-again glibc=2.36-9+deb12u14
diff -r build/sources build/sources-again
cp -r build/sources build/sources-damaged
echo x >>build/sources-damaged/glibc_2.36-9+deb12u14.debian.tar.xz
fails build/sources-refused.log 'FAIL: the source package glibc 2.36-9+deb12u14 is not whole' \
    packaging/fetch-sources --from=build/sources-damaged build/sources-refused glibc=2.36-9+deb12u14
test ! -e build/sources-refused

# packaging/fetch-packages, in a copy of its own beside a list made
# wrong: a version that the archive does not hold, a .deb that is not
# the one listed; each refused, named, with nothing put in the folder.
for row in 's/^armel libc6-dev 2.36-9+deb12u14 /armel libc6-dev 2.36-9+deb12u1 /|libc6-dev:armel 2.36-9+deb12u1 could not be fetched' \
    's/^\(armel linux-libc-dev [^ ]*\) [0-9a-f]*$/\1 '"$(printf '0%.0s' {1..64})"'/|is not the .deb that packaging/fetched lists'; do
    rm -rf build/fetch-packages
    mkdir -p build/fetch-packages/packaging build/fetch-packages/tools
    cp packaging/fetch-packages build/fetch-packages/packaging/
    cp -r tools/release build/fetch-packages/tools/
    sed "${row%%|*}" packaging/fetched >build/fetch-packages/packaging/fetched
    if cmp -s packaging/fetched build/fetch-packages/packaging/fetched; then false; fi
    fails build/fetch-packages.log "${row#*|}" build/fetch-packages/packaging/fetch-packages armel build/fetch-packages/root
    test ! -e build/fetch-packages/root
done
# --newest, in that copy, with a package that apt does not know: it
# fails, and the list is left as it was.
cp packaging/fetched build/fetch-packages/packaging/fetched
echo "armel biglietti-no-such-package 1 $(printf '0%.0s' {1..64})" >>build/fetch-packages/packaging/fetched
cp build/fetch-packages/packaging/fetched build/fetch-packages/listed
fails build/fetch-packages.log 'No packages found' build/fetch-packages/packaging/fetch-packages --newest
cmp build/fetch-packages/listed build/fetch-packages/packaging/fetched
test ! -e build/fetch-packages/packaging/fetched.new
held "a source package fetched whole and checked, refused with nothing left from a registry without sources and from an unsigned repository, taken from a release's folder and refused there damaged; fetch-packages refuses a .deb it cannot fetch, one not listed, and a package apt does not know"
