#!/usr/bin/env python3
"""usage: findings-beyond.py SAID EXPECTED...

Prints each finding in SAID, what tools/check-release printed, that no
EXPECTED words name: a finding is a "FAIL:" line with the lines that go
on with it, its runs of blanks as one.  EXPECTED words of the form
"FILE: WORDS" name a finding of any file that says WORDS, as one fault
of a fact that several files share (a library that every program
holds) is found in each.  Prints nothing when every finding is expected.
"""
import re
import sys

said, *expected = sys.argv[1:]
findings, finding = [], None
with open(said, encoding="utf-8", errors="replace") as lines:
    for line in lines:
        line = line.rstrip("\n")
        if re.match(r"(ok|FAIL|not a release): ", line):
            if finding is not None:
                findings.append(finding)
            finding = line if line.startswith("FAIL: ") else None
        elif finding is not None:
            finding += " " + line
if finding is not None:
    findings.append(finding)


def words(text):
    """TEXT's message, without the file that it is said of."""
    return re.sub(r"^\S+: ", "", text)


for finding in findings:
    finding = " ".join(finding.split())
    if not any(hope in finding or words(hope) in words(finding.removeprefix("FAIL: "))
               for hope in expected):
        print(finding)
