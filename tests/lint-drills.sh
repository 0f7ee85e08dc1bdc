#!/usr/bin/env bash
# usage: tests/lint-drills.sh
#
# tools/lint finds its shell scripts and Python programs from the files
# themselves: in a clone, a script with a fault, in a folder where no
# script stood before and with no name that says so, must fail it, named
# with the finding of shellcheck; then one with Python inside it; then a
# Python program so, with the finding of pyflakes.  .ci/run calls it.
# shellcheck source=tests/drill.sh
. "$(dirname "$0")/drill.sh"

rm -rf build/lint-drill
git clone --quiet . build/lint-drill
mkdir build/lint-drill/new-folder
# A word split where it should not be: SC2086, of shellcheck.
# shellcheck disable=SC2016 # the $1 is the script's own
printf '#!/bin/sh\necho $1\n' >build/lint-drill/new-folder/faulty
fails build/lint-drill.log "In ./new-folder/faulty line 2: echo \$1 ^-- SC2086" build/lint-drill/tools/lint
# Python inside a shell script that shellcheck passes.
printf '#!/bin/sh\npython3 -c "print(1)"\n' >build/lint-drill/new-folder/faulty
fails build/lint-drill.log "./new-folder/faulty:2:python3 -c" build/lint-drill/tools/lint
grep -q '^FAIL: a program of another language inside a shell script' build/lint-drill.log
# A Python program with no name that says so, a name it never defines.
rm build/lint-drill/new-folder/faulty
printf '#!/usr/bin/env python3\nprint(undefined)\n' >build/lint-drill/new-folder/faulty
fails build/lint-drill.log "./new-folder/faulty:2:7: undefined name 'undefined'" build/lint-drill/tools/lint
held "tools/lint fails on a faulty shell script, on one with Python inside it, and on a faulty Python program, in a new folder, naming the finding of shellcheck and of pyflakes"
