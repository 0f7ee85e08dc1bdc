#!/usr/bin/env bash
# usage: tests/fetch-drills.sh
#
# packaging/fetch-sources: a source package fetched whole and checked,
# with glibc 2.36-9+deb12u14, which the registry holds whole, standing
# in for the release's; one that the registry cannot give refused,
# named, with nothing put in the folder; and tools/packages, which
# fetches the static programs' sources before it builds them, failing
# there, before any preset is built, with the way on.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

# The registry that CI reaches answers 404 for parts of the glibc and
# cross-toolchain-base that the static programs hold.
rm -rf build/sources build/no-sources
packaging/fetch-sources build/sources glibc=2.36-9+deb12u14
dscverify --no-sig-check build/sources/glibc_2.36-9+deb12u14.dsc
fails build/no-sources.log 'FAIL: the source package glibc 2.36-8 could not be fetched' \
    packaging/fetch-sources build/no-sources glibc=2.36-8
test ! -e build/no-sources

# The release's sources are among those that the registry cannot give.
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
fails build/packages-no-sources.log \
    "FAIL: the static programs hold the C library, whose sources cannot be published without them; tools/packages --without-glibc-source makes and checks the rest" \
    tools/packages
# Configured, to know its C library, and not built.
test -f "build/source/biglietti-$version/build/arm64/CMakeCache.txt"
test -z "$(find "build/source/biglietti-$version/build/arm64" -name '*.o')"
