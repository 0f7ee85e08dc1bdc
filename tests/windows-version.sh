#!/usr/bin/env bash
# usage: windows-version.sh WINDRES PROGRAM.exe VERSION
#
# Reads the version resource back from the built program and passes when
# it gives VERSION (major.minor.patch) as the file's and the product's
# version, in Italian, under the program's own file name.
set -u
windres=$1 program=$2 version=$3

resource=$("$windres" -i "$program" -O rc | sed 's/^[[:space:]]*//') || exit 1
numbers="${version//./, }, 0"
status=0
for line in \
    "FILEVERSION $numbers" \
    "PRODUCTVERSION $numbers" \
    'LANGUAGE 16, 1' \
    'BLOCK "041004B0"' \
    "VALUE \"FileVersion\", \"$version\"" \
    "VALUE \"ProductVersion\", \"$version\"" \
    'VALUE "ProductName", "biglietti"' \
    'VALUE "OriginalFilename", "biglietti.exe"' \
    'VALUE "FileDescription", "Divide i biglietti in parti uguali tra i ragazzi"' \
    'VALUE "LegalCopyright", "Copyright (c) 2026 The biglietti developers"' \
    'VALUE "Translation", 0x410, 1200'; do
    if ! grep -qxF "$line" <<<"$resource"; then
        echo "FAIL: the version resource has no line: $line"
        status=1
    fi
done
[ $status -eq 0 ] && echo "version resource: $version"
exit $status
