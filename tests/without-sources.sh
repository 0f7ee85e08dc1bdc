#!/usr/bin/env bash
# usage: tests/without-sources.sh
#
# tools/packages on a machine whose registry gives Debian's packages but
# not their sources (tests/no-sources-proxy.py, as http_proxy), in a
# clone of the last commit made a release (no items under
# [Unreleased]): a release fails once every preset is configured and
# before any is built, saying what to do; --without-glibc-source makes
# every other file into build/packages-without-sources/ and ends saying
# that they are not a release; and check-release refuses those files as
# a release's.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"
registry_without_sources
clone=build/without-sources
rm -rf "$clone"
git clone --quiet . "$clone"
sed -i '/^## \[Unreleased\]$/,/^## \[[0-9]/{/^## \[/!d}' "$clone/CHANGELOG.md"
git -C "$clone" -c user.name=ci -c user.email=ci@example.org commit --quiet --allow-empty -am "no items under [Unreleased]"
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
tree=$clone/build/source/biglietti-$version

say "A release: refused once configured, before anything is built, saying what to do"
fails build/without-sources-release.log \
    "FAIL: the static programs hold the C library, whose sources a release publishes beside them, and apt could not fetch them (above)." \
    env http_proxy="$registry" "$clone/tools/packages"
grep -q 'could not be fetched' build/without-sources-release.log
# Every preset configured, and none built but release, by the README's
# commands, which come first.
test -f "$tree/build/windows/CMakeCache.txt"
test -z "$(find "$tree/build" -path "$tree/build/release" -prune -o -name 'biglietti.cpp.o*' -print)"
test ! -e "$clone/build/packages"

say "--without-glibc-source: every other file, named as not a release"
env http_proxy="$registry" "$clone/tools/packages" --without-glibc-source | tee build/without-sources.log
tail -n 1 build/without-sources.log |
    grep -q '^NOT A RELEASE: built with --without-glibc-source into build/packages-without-sources/'
test ! -e "$clone/build/packages"

say "Those files, checked as a release's: refused"
fails build/without-sources-check.log \
    "which the NOTICEs say is published beside the programs: this is not a release" \
    "$tree/tools/check-release" "$PWD/$clone/build/packages-without-sources"
held "with a registry that gives no sources, a release is refused before it builds, saying what to do; --without-glibc-source makes the rest, named as not a release; check-release refuses those files as a release's"
