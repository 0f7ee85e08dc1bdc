#!/bin/sh
# usage: wine.sh start|stop WINESERVER WINE64
#
# Starts one wine server for $WINEPREFIX, made if need be, and keeps it up
# until stop, so that each run of a program under Wine does not have to
# start one of its own.  Wine's servers outlive this script: their output
# goes to a log beside the prefix, so that nobody waits for it.
set -u
wineserver=$2 wine64=$3
log=$WINEPREFIX.log
case $1 in
start)
    if ! { mkdir -p "$WINEPREFIX" &&
        "$wineserver" -p >"$log" 2>&1 &&
        "$wine64" wineboot --init >>"$log" 2>&1; }; then
        cat "$log"
        exit 1
    fi
    ;;
stop)
    "$wineserver" -k
    ;;
esac
