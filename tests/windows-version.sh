#!/usr/bin/env bash
# usage: windows-version.sh WINDRES SOURCE.rc PROGRAM.exe VERSION
#
# Reads the version resource back from the built program and passes when
# it is the one SOURCE.rc, the build's resource script, describes, every
# string as written there, and when it gives VERSION (major.minor.patch)
# as the file's and the product's version.
set -u
windres=$1 source=$2 program=$3 version=$4

described=$("$windres" -i "$source" -O rc) || exit 1
built=$("$windres" -i "$program" -O rc) || exit 1
status=0
if [ "$built" != "$described" ]; then
    echo "FAIL: the version resource in $program is not the one $source describes:"
    diff <(echo "$described") <(echo "$built")
    status=1
fi
# The version, the one value that the build puts in the script.
numbers="${version//./, }, 0"
# The decompiled lines, without their indent.
# shellcheck disable=SC2001 # the indent of each line, not of the whole
lines=$(sed 's/^[[:space:]]*//' <<<"$built")
for line in \
    "FILEVERSION $numbers" \
    "PRODUCTVERSION $numbers" \
    "VALUE \"FileVersion\", \"$version\"" \
    "VALUE \"ProductVersion\", \"$version\""; do
    if ! grep -qxF "$line" <<<"$lines"; then
        echo "FAIL: the version resource has no line: $line"
        status=1
    fi
done
[ $status -eq 0 ] && echo "version resource: $version"
exit $status
