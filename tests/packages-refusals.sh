#!/usr/bin/env bash
# usage: tests/packages-refusals.sh
#
# tools/packages' refusals, each drilled in a clone of the last commit
# in build/refused/, with build/packages/ there holding a file of the
# last release: a version in project() ahead of CHANGELOG.md's newest
# entry, or behind it; an entry with no items; a LICENSE whose years are
# not the releases'; a day that is not in the calendar, or before the
# entry below; a tree with changes not committed, reached directly and
# through a symbolic link; a file that git does not track; items under
# [Unreleased], a tracer above the run, --tarball-only over another
# run's files, git missing, an older entry's date that cannot be; a
# second run while one is under way; a program, once built, that holds
# a package older than apt gives.  Each
# must be refused with its words, building nothing and leaving
# build/packages/ as it was, and every refusal that tools/packages can
# give must be among them.  Then files of another build in
# build/packages/ must be moved aside, and said, and the same files made
# again must not; and a program that does not compile must fail the run
# and leave build/packages/ as it was.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

rm -rf build/refused build/refused-link build/refused-all.log
: >build/not-a-tool
chmod 644 build/not-a-tool
git clone --quiet . build/refused
ln -s refused build/refused-link
mkdir -p build/refused/build/packages
echo "the last release" >build/refused/build/packages/kept
# refused HOW WORDS [OPTION...]: tools/packages, run in the clone as HOW
# ("link": through a symbolic link; "traced": under strace; "no-git":
# with git hidden in a mount namespace, as root), with OPTION..., must
# refuse ("REFUSED: ") with WORDS, and leave build/packages/ as it was;
# the clone is then put back.
refused() {
    local how=$1 words=$2 tools=(build/refused/tools/packages)
    shift 2
    [ "$how" = link ] && tools=(build/refused-link/tools/packages)
    [ "$how" = traced ] && tools=(strace -f -qq -o /dev/null build/refused/tools/packages)
    [ "$how" = no-git ] && tools=(unshare --mount sh -ec "mount --bind build/not-a-tool $(command -v git)
        exec build/refused/tools/packages \"\$@\"" sh)
    fails build/refused.log "$words" "${tools[@]}" "$@"
    grep -q '^REFUSED: ' build/refused.log
    cat build/refused.log >>build/refused-all.log
    test "$(ls build/refused/build)" = packages
    test "$(ls build/refused/build/packages)" = kept
    git -C build/refused reset --quiet --hard origin/HEAD
    git -C build/refused clean --quiet -fd --exclude=build
}
# As ci, on a machine that git knows no one of.
commit() { git -C build/refused -c user.name=ci -c user.email=ci@example.org commit --quiet -am "$1"; }
# version X: project() in the clone says X.
version() { sed -i "s/^    VERSION [0-9.]*\$/    VERSION $1/" build/refused/CMakeLists.txt; }
# dated DAY WORDS: the newest entry made 9.9.9's, of DAY, and project()
# 9.9.9, must be refused with WORDS.
dated() {
    sed -i "0,/^## \[[0-9.]*\] - [0-9-]*\$/s//## [9.9.9] - $1/" build/refused/CHANGELOG.md
    version 9.9.9
    commit "an entry dated $1"
    refused clone "$2"
}
version 9.9.9
commit "a version ahead of the entries"
refused clone 'the version in project() is 9.9.9, but the newest entry of CHANGELOG.md is'
version 0.0.1
commit "a version behind the entries"
refused clone 'the version in project() is 0.0.1, behind the newest entry'
version 9.9.9
# The newest entry, below whatever [Unreleased] holds, of the day of the
# newest release.
day=$(sed -n 's/^## \[[0-9.]*\] - \([0-9-]*\)$/\1/p' CHANGELOG.md | head -n 1)
sed -i "0,/^## \[[0-9]/s//## [9.9.9] - $day\n\n&/" build/refused/CHANGELOG.md
commit "an entry with no items"
refused clone 'the entry of 9.9.9 in CHANGELOG.md has no items'
sed -i 's/^Copyright (c) [0-9-]* /Copyright (c) 1999 /' build/refused/LICENSE
commit "years that are not the releases'"
refused clone 'LICENSE does not say'
dated 2026-02-30 'CHANGELOG.md: the entry of 9.9.9 is dated 2026-02-30, which is not a day of the calendar'
dated 2026-01-01 'CHANGELOG.md: the entry of 9.9.9 is dated 2026-01-01, before the entry below it'
echo "an edit" >>build/refused/README.md
refused clone 'the tree has changes that are not committed'
echo "an edit" >>build/refused/README.md
refused link 'the tree has changes that are not committed'
echo "a file" >build/refused/stray
refused clone 'the tree holds files that git does not track'
# Changes that git status does not show, as git is told not to look;
# git reset leaves such a file as it is, so it is put back by hand.
for flag in assume-unchanged skip-worktree; do
    echo "an edit" >>build/refused/README.md
    git -C build/refused update-index --$flag README.md
    test -z "$(git -C build/refused status --porcelain)"
    refused clone 'git is told not to look at files of the tree, whose changes git status then hides: undo it with git update-index --no-assume-unchanged --no-skip-worktree on each: README.md'
    git -C build/refused update-index --no-$flag README.md
    git -C build/refused checkout --quiet -- README.md
done
# A release, but for the rest: items under [Unreleased], a tracer.
sed -i '0,/^## \[Unreleased\]$/s//&\n\n### Fixed\n\n- An item not yet released./' build/refused/CHANGELOG.md
commit "an item under [Unreleased]"
refused clone 'CHANGELOG.md has items under [Unreleased] ('
refused traced 'beneath which strace cannot trace the build for the record'
refused clone 'build/packages/ holds the files of a run (kept), which --tarball-only would replace' --tarball-only
refused no-git 'this is a git checkout, and no git is installed to read it'
# An older entry dated a day that the calendar lacks.
older=$(sed -n 's/^## \[\([0-9.]*\)\] - [0-9-]*$/\1/p' build/refused/CHANGELOG.md | sed -n 2p)
sed -i "s/^## \[$older\] - [0-9-]*\$/## [$older] - 2026-02-30/" build/refused/CHANGELOG.md
commit "an older entry dated 2026-02-30"
refused clone "CHANGELOG.md: the entry of $older is dated 2026-02-30, which is not a day of the calendar"

# A program that holds an older package than apt gives: tools/release/make/outdated.py
# names it, the CVEs between and what to run, for each way that a
# package comes: installed, fetched for the link, a cross toolchain's
# copy; and one that apt gives no version of.  A row: the package in
# linked.json, as JSON, at 2.36-9+deb12u10 of glibc unless it says; the
# words; what follows them.  2.36-9+deb12u9 is older than the newest,
# 2.36-9+deb12u1x, by dpkg's order, and newer as a string.
host=$(dpkg --print-architecture)
for row in '{"name": "libc6-dev", "architecture": "'"$host"'"}|holds libc6-dev:'"$host"' 2.36-9+deb12u10; apt gives libc6-dev:'"$host"' |CVE-2025-4802, .*: run sudo apt-get install --only-upgrade libc6-dev:'"$host" \
    '{"name": "libc6-dev", "architecture": "'"$host"'", "version": "2.36-9+deb12u9", "source_version": "2.36-9+deb12u9"}|holds libc6-dev:'"$host"' 2.36-9+deb12u9; apt gives libc6-dev:'"$host"' |CVE-2025-0395, .*: run sudo apt-get install' \
    '{"name": "libc6-dev", "architecture": "armel", "sha256": "'"$(printf '0%.0s' {1..64})"'"}|holds libc6-dev:armel 2.36-9+deb12u10; apt gives libc6-dev:armel |CVE-2025-4802, .*: run packaging/fetch-packages --newest' \
    '{"name": "biglietti-no-such-library", "architecture": "'"$host"'"}|apt gives no biglietti-no-such-library:'"$host"', so whether a fix is out cannot be told|add the apt source'; do
    IFS='|' read -r package words after <<<"$row"
    python3 tests/faults.py linked "$package" build/refused-linked.json
    fails build/refused.log "$words" tools/release/make/outdated.py program=build/refused-linked.json
    grep -q "$after" build/refused.log
done
# The release whose armel program is linked, as it once was, with the
# cross toolchain's copy of the C library, glibc 2.36-8 from the .deb of
# libc6-dev-armel-cross, and whose biglietti.exe holds, as its
# linked.json says, an older MinGW-w64 than apt gives: refused once
# built, naming the CVEs since for each program, and leaving
# build/packages/ as it was.
sed -i 's|cmake/arm-linux-gnueabi-fetched.cmake|cmake/arm-linux-gnueabi.cmake|' build/refused/CMakePresets.json
cat >>build/refused/packaging/notice.cmake <<'CMAKE'
if(EOL STREQUAL "crlf")
    file(READ ${PACKAGES} held)
    string(JSON held SET "${held}" mingw-w64-x86-64-dev version "\"9.0.0-1\"")
    file(WRITE ${PACKAGES} "${held}")
endif()
CMAKE
commit "the arm program linked with the cross toolchain's C library, biglietti.exe said to hold an older MinGW-w64"
fails build/refused.log "holds libc6-dev-armel-cross 2.36-8cross1, the cross toolchain's copy of glibc 2.36-8; apt gives libc6-dev:armel" \
    build/refused/tools/packages --without-glibc-source
grep -q 'CVE-2023-4911, .*: link libc6-dev:armel in its place' build/refused.log
grep -q "holds libstdc++-12-dev-armel-cross 12.2.0-14cross1, .* which fixes CVE-2023-4039" build/refused.log
grep -q "win64.zip holds mingw-w64-x86-64-dev 9.0.0-1; apt gives mingw-w64-x86-64-dev " build/refused.log
cat build/refused.log >>build/refused-all.log
test "$(ls build/refused/build/packages)" = kept
test ! -e build/refused/build/packages-without-sources
git -C build/refused reset --quiet --hard origin/HEAD
# Each refusal that tools/packages can give, brought out above.
python3 tests/messages-drilled.py tools/release/make/refusals.py REFUSALS 0 build/refused-all.log

# A second run while one is under way in the tree: refused at once,
# naming it, and what it holds left alone.  The run under way is a
# stand-in that holds the lock as tools/packages does.
# With --close, the lock is flock's alone, not its sleep's, and goes
# with it: a sleep that held it would keep every later run below out.
flock --close build/refused/build sleep 60 &
holder=$!
until grep -q "FLOCK .* $holder " /proc/locks; do sleep 0.1; done
fails build/refused.log "another run is under way in this tree: $holder" build/refused/tools/packages --tarball-only
test "$(ls build/refused/build/packages)" = kept
pkill -P "$holder" sleep
wait "$holder" || true

# A run whose files are not those of build/packages/ moves those aside,
# and says so; the same files made again replace themselves, unsaid.
rm build/refused/build/packages/kept
echo "another build" >build/refused/build/packages/biglietti-0.0.1.tar.gz
build/refused/tools/packages --tarball-only >build/refused.log 2>&1
aside=$(sed -n 's|^The last files of build/packages/, of another build, are moved aside to \(build/packages\.replaced-[0-9TZ.]*\)/$|\1|p' build/refused.log)
test "$(ls "build/refused/$aside")" = biglietti-0.0.1.tar.gz
test "$(ls build/refused/build/packages)" = "biglietti-$(cmake -P cmake/changelog.cmake | cut -d' ' -f1).tar.gz"
build/refused/tools/packages --tarball-only >build/refused.log 2>&1
if grep 'moved aside' build/refused.log; then false; fi
test "$(find build/refused/build -maxdepth 1 -name 'packages.replaced-*' | wc -l)" = 1
rm -r build/refused/build/packages "build/refused/$aside"
mkdir build/refused/build/packages
echo "the last release" >build/refused/build/packages/kept

# A run that fails after the refusals leaves the last packages as they were.
sed -i 's/^int main()$/int main() {/' build/refused/src/biglietti.cpp
commit "a program that does not build"
if build/refused/tools/packages --build-only --skip-tests >build/refused.log 2>&1; then
    cat build/refused.log
    false
fi
# For the program, not for a lock or a refusal: the README's first
# command, the first step, fails.
grep -q '^FAIL: bash -ec cmake --preset release .* failed; the end of its log is above' build/refused.log
test "$(ls build/refused/build/packages)" = kept
test ! -e build/refused/build/packages.new
held "tools/packages refuses each case with its words, building nothing and leaving the last release's files as they were, every refusal it can give among them; another build's files are moved aside, and said, and the same files are not; a program that does not compile fails the run and leaves the last files as they were"
