#!/usr/bin/env bash
# usage: memory.sh [--no-message] PROGRAM
#
# Runs PROGRAM on "10 3" (ten-three.in, beside this script) under every
# data limit (prlimit --data) from 96 KiB to 600 KiB, in steps of 8 KiB,
# and passes when each run ends in one of three ways:
#
# - before main, with nothing on standard output: the dynamic loader
#   cannot load the program (status 127), or the C library's own start-up
#   is killed by SIGSEGV, with nothing on standard error either;
# - "Errore: memoria esaurita." on standard error, nothing on standard
#   output, status 1;
# - the answer, ten-three.out, status 0.
#
# Anything else, an abort above all, fails it.  So do outcomes out of
# that order, from the smallest limit up: failures to start, then the
# message, then the answer, with at least one limit that gives the
# message and the largest that gives the answer.  A program killed where
# it should say that memory ran out would pass each run alone.  With
# --no-message, no limit need give the message: linked with libc++, the
# program asks for no memory that the limit can deny once it runs (seen
# at every limit, 1 KiB apart).  It prints which limits gave what.
# Without prlimit (util-linux) it runs nothing, says so, and ends with
# status 77, which CTest takes for a test skipped.
set -u
export LC_ALL=C
needs_message=true
if [ "${1:-}" = --no-message ]; then
    needs_message=false
    shift
fi
program=$1
here=$(dirname "$0")
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

# A file that is there but cannot run is no tool.
if ! prlimit --version >/dev/null 2>&1; then
    echo "skipped: the memory sweep: no prlimit found (util-linux)"
    exit 77
fi

answer=$(cat "$here/ten-three.out"; echo .)
answer=${answer%.}
no_memory=$'Errore: memoria esaurita.\n'

failed=0
outcome='' from=0 last=''
# The order of the outcomes: each run's rank is at least the last one's.
rank=0 messages=0
# in_order KIB RANK: fails a run whose outcome comes before the last one's.
in_order() {
    if [ "$2" -lt "$rank" ]; then
        echo "FAIL: $1 KiB: a failure to start, or the message, above a limit that gave more"
        failed=$((failed + 1))
    fi
    rank=$2
}
# tell KIB OUTCOME: prints a line for each run of limits with one outcome.
tell() {
    if [ "$2" != "$outcome" ]; then
        [ -n "$outcome" ] && echo "  $from to $last KiB: $outcome"
        outcome=$2 from=$1
    fi
    last=$1
}

echo "$program, under data limits:"
for kib in $(seq 96 8 600); do
    # The shell's own word on a program killed by a signal goes nowhere.
    { prlimit --data=$((kib * 1024)) -- "$program" <"$here/ten-three.in" >"$work/out" 2>"$work/err"; } 2>/dev/null
    status=$?
    out=$(cat "$work/out"; echo .) err=$(cat "$work/err"; echo .)
    out=${out%.} err=${err%.}
    if [ "$status" = 0 ] && [ "$out" = "$answer" ] && [ -z "$err" ]; then
        tell "$kib" "the answer"
        in_order "$kib" 2
    elif [ "$status" = 1 ] && [ -z "$out" ] && [ "$err" = "$no_memory" ]; then
        tell "$kib" "the message"
        in_order "$kib" 1
        messages=$((messages + 1))
    elif [ "$status" = 127 ] && [ -z "$out" ] && [[ $err != *Errore* ]]; then
        tell "$kib" "not loaded"
        in_order "$kib" 0
    elif [ "$status" = $((128 + 11)) ] && [ -z "$out" ] && [ -z "$err" ]; then
        tell "$kib" "killed by SIGSEGV before main"
        in_order "$kib" 0
    else
        tell "$kib" "FAIL"
        echo "FAIL: $kib KiB: status $status, stdout ${out@Q}, stderr ${err@Q}"
        failed=$((failed + 1))
    fi
done
tell end ''

if [ "$status" != 0 ]; then
    echo "FAIL: the largest limit, 600 KiB, did not give the answer"
    failed=$((failed + 1))
fi
if $needs_message && [ "$messages" -eq 0 ]; then
    echo "FAIL: no limit gave the message"
    failed=$((failed + 1))
fi
echo "$((failed == 0)) passed, $((failed != 0)) failed"
[ "$failed" -eq 0 ]
