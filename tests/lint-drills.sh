#!/usr/bin/env bash
# usage: tests/lint-drills.sh
#
# tools/lint finds its shell scripts from the files themselves: in a
# clone, a script with a fault, in a folder where no script stood
# before and with no name that says so, must fail it, named with
# the finding of shellcheck.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

rm -rf build/lint-drill
git clone --quiet . build/lint-drill
mkdir build/lint-drill/new-folder
# A word split where it should not be: SC2086, of shellcheck.
# shellcheck disable=SC2016 # the $1 is the script's own
printf '#!/bin/sh\necho $1\n' >build/lint-drill/new-folder/faulty
fails build/lint-drill.log "In ./new-folder/faulty line 2: echo \$1 ^-- SC2086" build/lint-drill/tools/lint
held "tools/lint fails on a faulty script in a new folder, naming shellcheck's finding"
