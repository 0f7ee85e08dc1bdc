#!/bin/sh
# usage: wine.sh start|stop WINESERVER WINE64
#
# Starts one wine server for $WINEPREFIX, made if need be, and keeps it up
# until stop, so that each run of a program under Wine does not have to
# start one of its own.  A server that an earlier run left up for the
# prefix is stopped first; stop passes when none is up.  Wine's servers
# outlive this script: their output goes to a log beside the prefix, so
# that nobody waits for it.
set -u
wineserver=$2 wine64=$3
log=$WINEPREFIX.log
# wineserver -k exits 1 when no server is up for the prefix.
case $1 in
start)
    if "$wineserver" -k 2>/dev/null; then
        echo "stopped a wine server left up for $WINEPREFIX"
        "$wineserver" -w
    fi
    mkdir -p "$WINEPREFIX" || exit 1
    "$wineserver" -p >"$log" 2>&1
    status=$?
    if [ $status -ne 0 ]; then
        echo "FAIL: $wineserver -p exited $status"
        cat "$log"
        exit 1
    fi
    if ! "$wine64" wineboot --init >>"$log" 2>&1; then
        echo "FAIL: $wine64 wineboot --init failed"
        cat "$log"
        exit 1
    fi
    ;;
stop)
    "$wineserver" -k
    status=$?
    [ $status -eq 0 ] || [ $status -eq 1 ]
    ;;
esac
