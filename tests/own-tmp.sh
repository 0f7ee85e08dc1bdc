#!/usr/bin/env bash
# usage: tests/own-tmp.sh COMMAND...
#
# Runs COMMAND with a /tmp of its own: a folder made under build/,
# mounted on /tmp in a mount namespace of COMMAND's alone, so that what
# anything else on the machine does in the real /tmp is never seen.
# Fails when COMMAND fails, and when COMMAND left anything in that /tmp,
# which it names; the folder is then kept for a look.  Needs root, for
# unshare(1) and mount(8).  .ci/run calls it.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
tmp=$(mktemp -d "$PWD/build/own-tmp.XXXXXX")
# As /tmp is: every user writes there, and removes only their own.
chmod 1777 "$tmp"
# A tree under /tmp, as a clone there is, would be hidden by that /tmp:
# it is mounted again at its own path there, from the working folder,
# which the mount over /tmp leaves as it was (mount would otherwise
# take its path for one in the new /tmp).
tree=$(pwd -P) under=""
case $tree/ in
/tmp/*) under=${tree#/tmp/} ;;
esac
status=0
# shellcheck disable=SC2016 # the inner shell's own $0, $1 and $@
unshare --mount --propagation private \
    sh -c 'mount --bind "$0" /tmp || exit
        if [ -n "$1" ]; then
            mkdir -p "/tmp/$1" && mount --no-canonicalize --bind . "/tmp/$1" || exit
        fi
        shift
        exec "$@"' "$tmp" "$under" "$@" || status=$?
# The folders that the tree was mounted on, if empty.
while [ -n "$under" ] && rmdir "$tmp/$under" 2>/dev/null; do
    case $under in
    */*) under=${under%/*} ;;
    *) under="" ;;
    esac
done
if [ "$status" != 0 ]; then
    echo "FAIL: it failed (status $status): $*" >&2
fi
left=$(find "$tmp" -mindepth 1 -maxdepth 2 -printf '  /tmp/%P\n')
if [ -n "$left" ]; then
    echo "FAIL: it left in /tmp, kept in ${tmp#"$PWD/"}/: $*" >&2
    echo "$left" >&2
    exit 1
fi
rmdir "$tmp"
exit "$status"
