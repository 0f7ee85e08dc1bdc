#!/usr/bin/env bash
# usage: tests/fetch-drills.sh
#
# packaging/fetch-sources: a source package fetched whole and checked,
# with glibc 2.36-9+deb12u14, the 32-bit ARM program's, which the
# registry holds whole; one that the registry cannot give refused,
# named, with nothing put in the folder, and one from a repository that
# is not signed; the same taken from a release's folder, and refused
# there when damaged; and tools/packages, which fetches the static
# programs' sources before it builds them, failing there, before any
# preset is built, with the way on; and packaging/fetch-packages refusing
# a .deb that it cannot fetch or that is not the one listed, and a
# package that apt does not know.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

# The registry that CI reaches answers 404 for parts of glibc
# 2.36-9+deb12u15, which the x86-64 and aarch64 programs hold, and of
# the cross toolchain's 2.36-8.
rm -rf build/sources build/no-sources
packaging/fetch-sources build/sources glibc=2.36-9+deb12u14
dscverify --no-sig-check build/sources/glibc_2.36-9+deb12u14.dsc
fails build/no-sources.log 'FAIL: the source package glibc 2.36-8 could not be fetched' \
    packaging/fetch-sources build/no-sources glibc=2.36-8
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

# The release's sources are among those that the registry cannot give.
# A release, in a clone whose [Unreleased] holds no items, as a
# release's must not.
rm -rf build/fetch-release
git clone --quiet . build/fetch-release
sed -i '/^## \[Unreleased\]$/,/^## \[[0-9]/{/^## \[/!d}' build/fetch-release/CHANGELOG.md
git -C build/fetch-release -c user.name=ci -c user.email=ci@example.org commit --quiet --allow-empty -am "no items under [Unreleased]"
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
fails build/packages-no-sources.log \
    "FAIL: the static programs hold the C library, whose sources cannot be published without them; tools/packages --without-glibc-source makes and checks the rest" \
    build/fetch-release/tools/packages
# Configured, to know its C library, and not built.
tree=build/fetch-release/build/source/biglietti-$version
test -f "$tree/build/arm64/CMakeCache.txt"
test -z "$(find "$tree/build/arm64" -name '*.o')"

# packaging/fetch-packages, in a copy of its own beside a list made
# wrong: a version that the archive does not hold, a .deb that is not
# the one listed; each refused, named, with nothing put in the folder.
for row in 's/^armel libc6-dev 2.36-9+deb12u14 /armel libc6-dev 2.36-9+deb12u1 /|libc6-dev:armel 2.36-9+deb12u1 could not be fetched' \
    's/^\(armel linux-libc-dev [^ ]*\) [0-9a-f]*$/\1 '"$(printf '0%.0s' {1..64})"'/|is not the .deb that packaging/fetched lists'; do
    rm -rf build/fetch-packages
    mkdir -p build/fetch-packages/packaging
    cp packaging/fetch-packages build/fetch-packages/packaging/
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
