#!/usr/bin/env bash
# usage: tests/ci-drills.sh
#
# The checks that .ci/run makes around its steps, drilled: tests/own-tmp.sh
# names what a command leaves in its /tmp, and fails with the command,
# but sees nothing that another process does in the real /tmp, and a
# tree under /tmp at its own path;
# tools/stop-wine stops and names a process with a Wine prefix of the
# tree, and leaves one with a prefix elsewhere alone.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

say "A /tmp of its own: a leak named, a failure passed on, the real /tmp not seen"
fails build/own-tmp.log 'FAIL: it left in /tmp, kept in build/own-tmp.' \
    tests/own-tmp.sh sh -c 'mktemp -d >/dev/null && echo x >/tmp/biglietti-leak'
grep -q '^  /tmp/biglietti-leak$' build/own-tmp.log
grep -q '^  /tmp/tmp\.' build/own-tmp.log
rm -rf build/own-tmp.*
fails build/own-tmp.log 'FAIL: it failed (status 3): sh -c exit 3' tests/own-tmp.sh sh -c 'exit 3'
# Made in the real /tmp while the command runs, as another build would.
outside=$(mktemp)
# shellcheck disable=SC2016 # the inner shell's own $0
tests/own-tmp.sh sh -c 'test ! -e "$0" && mktemp >/dev/null && touch "$0" && rm /tmp/tmp.*' "$outside"
rm "$outside"

say "A tree under /tmp, as a clone there is: seen at its own path in a /tmp of its own, and a file left beside it named"
under=$(mktemp -d /tmp/biglietti-ci-drill.XXXXXX)
at_exit rm -rf "$under"
git clone --quiet . "$under/tree"
# shellcheck disable=SC2016 # the inner shell's own $0
"$under/tree/tests/own-tmp.sh" sh -c 'cd "$0" && test -x tools/packages' "$under/tree"
fails build/own-tmp.log 'FAIL: it left in /tmp, kept in build/own-tmp.' \
    "$under/tree/tests/own-tmp.sh" sh -c "touch $under/left"
grep -qx "  $under" build/own-tmp.log
grep -qx "  $under/left" build/own-tmp.log

say "A process left with a Wine prefix of the tree: stopped and named; one of another prefix left alone"
WINEPREFIX=$PWD/build/ci-drills/wineprefix sleep 600 &
left=$!
elsewhere=$(mktemp -d)
WINEPREFIX=$elsewhere/wineprefix sleep 600 &
other=$!
fails build/stop-wine.log "stopped: process $left, left running with a Wine prefix of $PWD/build/: sleep 600" \
    tools/stop-wine .
if grep -q "process $other" build/stop-wine.log; then
    false
fi
{ wait "$left"; } 2>/dev/null || true
if kill -0 "$left" 2>/dev/null; then
    false
fi
kill -0 "$other"
kill "$other"
rmdir "$elsewhere"
tools/stop-wine .
held "a command's own /tmp names what it leaves there and passes its failure on, the real /tmp unseen, a tree under /tmp seen at its path; stop-wine stops and names a process with a Wine prefix of the tree, and leaves one of another prefix alone"
