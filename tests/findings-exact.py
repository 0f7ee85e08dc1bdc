#!/usr/bin/env python3
"""usage: findings-exact.py RECORDS SAYS [KEY...]

Whether the findings that tools/check-release wrote into RECORDS (its
--findings file, one JSON object a line) are exactly those that a drill
expects: one whose words hold SAYS ("FILE: words", its runs of blanks as
one), and one of each KEY ("FILE MESSAGE [TAG]", as the records key
them), and no other.  Prints each that is missing or beyond, and ends
with status 1 if there is any; a record that cannot be read fails too.
"""
import json
import sys

records, says, *keys = sys.argv[1:]
found = {}
with open(records, encoding="utf-8") as lines:
    for line in lines:
        record = json.loads(line)
        found.setdefault(record["key"], []).append(" ".join(record["text"].split()))
said = {key for key, texts in found.items() if any(" ".join(says.split()) in text for text in texts)}
if not said:
    print(f"missing: a finding that says {says}")
for key in sorted(set(keys) - set(found)):
    print(f"missing: {key}")
for key in sorted(set(found) - set(keys) - said):
    print(f"beyond: {key}: {found[key][0]}")
sys.exit(1 if not said or set(found) != set(keys) | said else 0)
