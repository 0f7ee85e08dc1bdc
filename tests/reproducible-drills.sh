#!/usr/bin/env bash
# usage: tests/reproducible-drills.sh
#
# tools/reproducible checked, in a clone of the last commit with three
# faults, in one run of reprotest: the bill of materials carries the
# folder that it was built in, which reprotest varies; tools/packages
# lets faketime's FAKETIME no more through to the build; and
# reprotest's status is swallowed.  It must fail, naming the file that
# differs and the clock that did not reach the build, and keep
# reprotest's log and diffoscope's report.  Needs what
# tools/reproducible needs.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"
version=$(cmake -P cmake/changelog.cmake | cut -d' ' -f1)
clone=build/unreproducible
rm -rf "$clone"
git clone --quiet . "$clone"
sed -i 's|"timestamp": timestamp.strftime("%Y-%m-%dT%H:%M:%SZ"),|"timestamp": os.getcwd(),|' "$clone/tools/release/make/bill.py"
sed -i 's/^    "FAKETIME", "FAKETIME_SHARED",/    "FAKETIME_SHARED",/' "$clone/tools/release/make/environment.py"
sed -i "s/^    return ran.returncode$/    return 0/" "$clone/tools/release/reproducible.py"
# Each fault made, or the drill would show nothing.
test "$(git -C "$clone" diff --numstat | wc -l)" = 3
git -C "$clone" -c user.name=ci -c user.email=ci@example.org commit --quiet -am "a bill that names its build folder, no FAKETIME for the build, reprotest's status swallowed"
fails build/unreproducible.log "FAIL: the builds give different biglietti-$version.cdx.json" "$clone/tools/reproducible"
grep -q '^FAIL: the clock that faketime sets ahead did not reach the build' build/unreproducible.log
# Only the bill differs: the other files are the same whatever the clock.
test "$(grep -c '^FAIL: the builds give different' build/unreproducible.log)" = 1
grep -q "^diffoscope: .*/$clone/build/reproducible/.*\.diffoscope\.txt$" build/unreproducible.log
test -s "$clone/build/reproducible/reprotest.log"
held "tools/reproducible fails a commit that is not reproducible, naming the file that differs and the clock that did not reach the build, and keeps reprotest's log and diffoscope's report"
