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
