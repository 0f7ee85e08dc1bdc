#!/usr/bin/env python3
"""usage: record-covers.py TRACE RECORD

Reads a build record against a trace of a rebuild of its own, made
apart from the record's: every Debian package that holds a file that
the rebuild opened or ran, as the strace log TRACE shows them (strace
-f -y, open and execve calls), must be named in RECORD's
Installed-Build-Depends.  The packages are asked of dpkg-query --search,
for each file by its path and, where /usr was merged, by its path
before; a file of no package is left out.  A package is known by its
architecture too, as the record names it: qualified where it is of
another architecture than the build's, so that an arm64 library does not
stand in for the host's of the same name.  Prints each package that the
record lacks, with a file of it, and ends with status 1 then.

It asks dpkg itself, and not packaging/owners, which the record is
made with, on purpose: an independent reading, as tests/notice-map.py
is of NOTICE, so that a fault of packaging/owners is not shared by the
check of what it made.
"""
import os
import re
import subprocess
import sys

trace, record = sys.argv[1:]
paths = set()
with open(trace, encoding="utf-8", errors="replace") as lines:
    for line in lines:
        opened = re.search(r"\) = \d+<(/[^>]*)>$", line.rstrip("\n"))
        ran = re.match(r"\d+ +execve(?:at)?\([^\"]*\"(/[^\"]*)\"", line)
        for match in (opened, ran):
            if match:
                paths.add(match[1])
files = sorted(p for p in paths if os.path.isfile(p))

holders = {}
queries = sorted(set(files) | {p.removeprefix("/usr") for p in files if p.startswith("/usr/")})
for start in range(0, len(queries), 500):
    found = subprocess.run(["dpkg-query", "--search", "--", *queries[start:start + 500]],
                           capture_output=True, text=True).stdout
    for line in found.splitlines():
        if line.startswith(("diversion ", "local diversion ")):
            continue
        packages, _, path = line.rpartition(": ")
        holders[path] = [p.strip() for p in packages.split(",")]

with open(record, encoding="utf-8") as text:
    depends = text.read().partition("\nInstalled-Build-Depends:\n")[2].partition("\nEnvironment:")[0]
named = {entry.split()[0] for entry in depends.split(",") if entry.strip()}
native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                        check=True).stdout.strip()

lacking = {}
for path in files:
    for package in holders.get(path) or holders.get(path.removeprefix("/usr"), []):
        name, _, architecture = package.partition(":")
        if architecture not in ("", native):
            name = package
        if name not in named:
            lacking.setdefault(name, path)
for name, path in sorted(lacking.items()):
    print(f"FAIL: the rebuild used {path}, of {name}, which the record does not name")
if lacking:
    sys.exit(1)
print(f"ok: the record names every package of the {len(files)} files that the rebuild used")
