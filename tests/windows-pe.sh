#!/usr/bin/env bash
# usage: windows-pe.sh OBJDUMP PROGRAM.exe
#
# Passes when the program imports only DLLs that every Windows has, so
# that it runs alone, without the C++ runtime's DLLs beside it, and when
# its header asks Windows for a random load address, anywhere in 64-bit
# space (ASLR, high entropy), and for data that cannot run (NX).
set -u
objdump=$1 program=$2

header=$("$objdump" -p "$program") || exit 1
status=0
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$header")
if [ -z "$imports" ]; then
    echo "FAIL: no imports found in $program"
    exit 1
fi
# ADVAPI32.dll comes with the stack protector, for its guard's random value.
while read -r dll; do
    case ${dll,,} in
    kernel32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll) echo "system DLL: $dll" ;;
    *) echo "FAIL: imports $dll, which is not part of Windows"; status=1 ;;
    esac
done <<<"$imports"
for mark in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    if grep -qw "$mark" <<<"$header"; then
        echo "marked: $mark"
    else
        echo "FAIL: not marked $mark"
        status=1
    fi
done
exit $status
