#!/usr/bin/env bash
# usage: windows-imports.sh OBJDUMP PROGRAM.exe
#
# Passes when the program imports only DLLs that every Windows has, so
# that it runs alone, without the C++ runtime's DLLs beside it.
set -u
objdump=$1 program=$2

imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p') || exit 1
if [ -z "$imports" ]; then
    echo "FAIL: no imports found in $program"
    exit 1
fi
status=0
while read -r dll; do
    case ${dll,,} in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll) echo "system DLL: $dll" ;;
    *) echo "FAIL: imports $dll, which is not part of Windows"; status=1 ;;
    esac
done <<<"$imports"
exit $status
