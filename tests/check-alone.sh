#!/usr/bin/env bash
# usage: tests/check-alone.sh FOLDER
#
# The release's files in FOLDER checked as anyone who downloads them
# checks them, with no build of the maker's, on another user's account
# (nobody): in a fresh folder holding only a copy of the files, the
# commands of PACKAGING.md, as pasted, run the source tarball's own
# tools/check-release, which must pass them; and from a clean clone of
# their commit, with one program's bytes changed after its build, it must
# fail, naming that file.
# Needs root, for runuser.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"
folder=$(realpath "$1")
fresh=$(mktemp -d)
at_exit rm -rf "$fresh"
git clone --quiet . "$fresh/tree"
cp -a "$folder" "$fresh/files"
chown -R nobody:nogroup "$fresh"
# as_nobody COMMAND...: COMMAND as nobody, with a home in the fresh folder.
as_nobody() { runuser -u nobody -- env HOME="$fresh/home" TMPDIR="$fresh" "$@"; }

say "A real release, checked from its files alone by PACKAGING.md's commands, as another user: passed"
mapfile -t commands < <(paper_commands PACKAGING.md "Checking a release")
test ${#commands[@]} = 2
(cd "$fresh/files" && as_nobody bash -ec "$(printf '%s\n' "${commands[@]}")") | tee "$fresh/check.log"
grep -q '^No build of the files here: built again from ' "$fresh/check.log"
grep -q '^ok: every file of .* but the record is built again the same, byte for byte$' "$fresh/check.log"
if grep '^FAIL' "$fresh/check.log"; then false; fi
# The source tarball's copy, unpacked beside the files.
rm -r "$fresh/files/biglietti-"*[0-9]/

say "The same with the x86-64 program changed after its build: failed, naming its archive"
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
archive=biglietti-$version-linux-x86_64.tar.gz
mkdir "$fresh/changed"
tar -xzf "$fresh/files/$archive" -C "$fresh/changed"
sed -i 's/Ad ogni ragazzo/Ad ogni ragazza/' "$fresh/changed/biglietti-$version-linux-x86_64/biglietti"
tar -czf "$fresh/files/$archive" -C "$fresh/changed" "biglietti-$version-linux-x86_64"
chown -R nobody:nogroup "$fresh"
fails build/check-alone.log "FAIL: $archive: $fresh/files's is not the record's" \
    as_nobody "$fresh/tree/tools/check-release" --findings="$fresh/findings" "$fresh/files"
# Its one finding, that the files are not those built again.
python3 tests/findings-exact.py "$fresh/findings" "files: not checked whole (above)"
held "a real release passes tools/check-release from its files alone, in a fresh clone, as nobody; with one program's bytes changed after its build, it fails, naming its archive"
