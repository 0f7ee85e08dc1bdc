#!/usr/bin/env bash
# Sourced by the drills that .ci/run calls: the shell's options, the
# project's root as the working folder, a trap that names the script's
# line that failed, the drill's log, and say(), held(), at_exit() and
# fails().  One command a line, so that set -e stops at the first that
# fails (bash would not stop at a failure before the last && of a line).
set -Eeuo pipefail
cd "$(dirname "$0")/.."
trap 'echo "FAILED: $0, at line $LINENO: $BASH_COMMAND" >&2' ERR

# What the tools of a drill print goes to its log, build/drills/NAME.log;
# what it drills, as it begins each part (say), and what held, as it ends
# (held), go where the drill's own output went.  A drill that fails, or
# ends without saying what held, shows its whole log and fails.
drill_log=$PWD/build/drills/$(basename "$0" .sh).log
mkdir -p "${drill_log%/*}"
exec 3>&1 4>&2 >"$drill_log" 2>&1
drill_held=""
drill_cleanups=()
say() {
    echo "$*" >&3
    echo "=== $*"
}
# held WORDS: what the drill found to hold, said once it has ended.
held() { drill_held=$*; }
# at_exit COMMAND...: run when the drill ends, however it ends, its
# failure let by.
at_exit() { drill_cleanups+=("$(printf '%q ' "$@")"); }
drill_end() {
    local status=$? cleanup
    for cleanup in "${drill_cleanups[@]}"; do
        eval "$cleanup" 2>/dev/null || true
    done
    exec >&3 2>&4
    if [ "$status" = 0 ] && [ -n "$drill_held" ]; then
        echo "held: $drill_held (what its tools printed is in $drill_log)"
        return
    fi
    cat "$drill_log"
    if [ "$status" = 0 ]; then
        echo "FAILED: $0 ended without saying what held" >&2
        exit 1
    fi
    echo "FAILED: $0 (status $status); what its tools printed is above, and in $drill_log" >&2
    exit "$status"
}
trap drill_end EXIT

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

# paper_commands PAPER HEADING: the lines of the first block of commands
# (between ``` lines) under the heading "## HEADING" of PAPER, as they
# are pasted.
paper_commands() {
    python3 tests/paper-commands.py "$1" "$2"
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
    at_exit kill "$!"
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
