#!/usr/bin/env bash
# usage: tests/preinst.sh PREINST PROGRAM
#
# The armhf package's preinst on each kind of machine that calls itself
# armhf, as uname -m names it: dpkg installs nothing when it fails.  A
# core older than ARMv7 is refused, with the static PROGRAM named to
# take instead, and the Raspberry Pi named where it is one.
set -euo pipefail
preinst=$1 program=$2
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
failed=0
# uname -m, whether the package installs there, and whether the refusal
# names the Raspberry Pi.
while read -r uname installs pi; do
    printf '#!/bin/sh\necho %s\n' "$uname" >"$bin/uname"
    chmod +x "$bin/uname"
    status=0
    said=$(PATH=$bin:$PATH sh "$preinst" install 2>&1) || status=$?
    if [ "$installs" = yes ]; then
        [[ $status = 0 && -z $said ]] && continue
    elif [[ $status != 0 && $said == *"$uname"*"$program"* ]] &&
        [ "$pi" = "$([[ $said == *"Raspberry Pi"* ]] && echo yes || echo no)" ]; then
        continue
    fi
    echo "FAIL: on $uname, status $status, and it says: $said"
    failed=1
done <<'ROWS'
armv5tel no no
armv6l no yes
armv7l yes no
aarch64 yes no
ROWS
exit $failed
