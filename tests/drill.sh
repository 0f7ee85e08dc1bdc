#!/usr/bin/env bash
# Sourced by the drills that .ci/run calls: the shell's options, the
# project's root as the working folder, a trap that names the script's
# line that failed, and fails().  One command a line, so that set -e
# stops at the first that fails (bash would not stop at a failure
# before the last && of a line).
set -Eeuo pipefail
cd "$(dirname "$0")/.."
trap 'echo "FAILED: $0, at line $LINENO: $BASH_COMMAND" >&2' ERR

# fails LOG WORDS COMMAND...: COMMAND must fail, and what it printed,
# kept in LOG, hold WORDS, with its runs of blanks and lines as one blank.
fails() {
    local log=$1 words=$2
    shift 2
    if "$@" >"$log" 2>&1; then
        cat "$log"
        echo "FAIL: this did not fail: $*" >&2
        return 1
    fi
    if ! tr -s ' \n' ' ' <"$log" | grep -qF -- "$words"; then
        cat "$log"
        echo "FAIL: it failed without saying: $words" >&2
        return 1
    fi
}

# registry_without_sources: starts tests/no-sources-proxy.py, a registry
# of the drills' own that passes every request on to Debian's archive
# but gives no source package, whatever the archive holds; sets registry
# to its address, for http_proxy.  It is stopped when the script ends.
registry_without_sources() {
    local port=build/no-sources-proxy.port
    mkdir -p build
    rm -f "$port"
    python3 tests/no-sources-proxy.py "$port" 2>build/no-sources-proxy.log &
    proxy=$!
    trap 'kill "$proxy" 2>/dev/null || true' EXIT
    for _ in {1..100}; do
        [ -s "$port" ] && break
        sleep 0.1
    done
    if ! [ -s "$port" ]; then
        cat build/no-sources-proxy.log
        echo "FAIL: tests/no-sources-proxy.py did not start" >&2
        return 1
    fi
    # shellcheck disable=SC2034 # for the script that sources this one
    registry=http://127.0.0.1:$(cat "$port")
}
