#!/usr/bin/env bash
# usage: tests/install-drills.sh
#
# cmake --install and PACKAGING.md's command that removes what it put in:
# the licence, the README, the changes, NOTICE and the manual, and none
# of the .deb's own files; NOTICE made again when LICENSE changes; every
# file and folder of the install removed, and nothing else, after one
# install or several, and after one into DESTDIR.  Run after
# the release preset's workflow (build/release/).  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

say "A changed LICENSE, built again: NOTICE made again with it"
rm -rf build/notice-again build/notice-again.src
git clone --quiet . build/notice-again.src
cmake --preset release -S build/notice-again.src -B build/notice-again -DBUILD_TESTING=OFF
cmake --build build/notice-again
echo "A changed licence." >>build/notice-again.src/LICENSE
cmake --build build/notice-again
grep -qx 'A changed licence.' build/notice-again/NOTICE

say "Installed with cmake --install: the licence, the README, the changes and NOTICE; Debian's files in the .deb alone"
rm -rf build/installed
cmake --install build/release --prefix "$PWD/build/installed"
for file in LICENSE README.md CHANGELOG.md; do
    cmp "build/installed/share/doc/biglietti/$file" "$file"
done
cmp build/installed/share/doc/biglietti/NOTICE build/release/NOTICE
cmp build/installed/share/man/man1/biglietti.1 build/release/biglietti.1
test ! -e build/installed/share/man/man1/biglietti.1.gz
test ! -e build/installed/share/doc/biglietti/copyright
test ! -e build/installed/share/doc/biglietti/changelog.gz

say "Removed with PACKAGING.md's command, after one install or three, into a prefix new or not: every file and folder that they made, and nothing else"
mkdir build/installed/share/kept
uninstall=$(grep -x "xargs .*install_folders.txt" PACKAGING.md)
bash -ec "$uninstall"
test "$(find build/installed)" = "$(printf 'build/installed\nbuild/installed/share\nbuild/installed/share/kept')"
rm -rf build/installed
# A prefix that held a folder before: the uninstall leaves it.
mkdir -p build/installed/share/man
for _ in 1 2 3; do
    cmake --install build/release --prefix "$PWD/build/installed"
done
# Each list ends with a line break, as read by a loop of read.
for list in install_manifest.txt install_folders.txt; do
    test "$(tail -c 1 "build/release/$list" | od -An -c | tr -d ' ')" = '\n'
done
bash -ec "$uninstall"
test "$(find build/installed)" = "$(printf 'build/installed\nbuild/installed/share\nbuild/installed/share/man')"
rm -rf build/installed

say "Installed with DESTDIR, twice, and removed with PACKAGING.md's commands for it"
rm -rf build/staged
mapfile -t commands < <(sed -n '/^staged=/,/^```$/p' PACKAGING.md | grep -v '^```$')
test "${#commands[@]}" = 3
bash -ec "${commands[0]}; ${commands[1]}; ${commands[1]}"
test -x build/staged/usr/local/bin/biglietti
bash -ec "${commands[0]}; ${commands[2]}"
test "$(find build/staged)" = build/staged
held "NOTICE made again with a changed LICENSE; cmake --install puts in the papers and none of the .deb's files; PACKAGING.md's commands remove every file and folder of one install, of three, and of one into DESTDIR, and nothing else"
