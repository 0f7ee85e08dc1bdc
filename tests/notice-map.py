#!/usr/bin/env python3
"""usage: notice-map.py MAP NOTICE BUILD-DIR [ROOT]

Reads NOTICE against MAP, the linker's map of the link that made the
program beside it, with no code of the build's, on purpose
(packaging/owners, which NOTICE is made with, is not asked; NOTICE is read
by its reader, tools/release/notice.py): every
archive member and object file that the map shows the linker took,
outside BUILD-DIR, belongs to a Debian package that NOTICE names, as
dpkg-query --search says; and every package that NOTICE names holds
one of them.  A file under ROOT, where packages were unpacked with a
dpkg database of their own, is asked of that database by its path
there.  Prints what differs, and ends with status 1 if anything does.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from release import notice  # noqa: E402  NOTICE's one reader

map_file, notice_file, build_dir, *root = sys.argv[1:]
build_dir = os.path.realpath(build_dir)
root = os.path.realpath(root[0]) if root and root[0] else None
taken = set()
with open(map_file, encoding="utf-8", errors="replace") as lines:
    for line in lines:
        member = re.match(r"([^ (]+\.a)\(", line)
        loaded = re.match(r"LOAD (\S+\.o(?:bj)?)$", line.rstrip("\n"))
        for match in (member, loaded):
            if match:
                path = os.path.realpath(os.path.join(build_dir, match[1]))
                if not path.startswith(build_dir + os.sep):
                    taken.add(path)


def owners(path):
    """The packages that hold PATH, by it or by its path before /usr was merged."""
    env = None
    if root and path.startswith(root + os.sep):
        env = dict(os.environ, DPKG_ADMINDIR=os.path.join(root, "var/lib/dpkg"))
        path = path.removeprefix(root)
    for known in (path, path.removeprefix("/usr")):
        found = subprocess.run(["dpkg-query", "--search", known], capture_output=True, text=True,
                               env=env)
        held = [line.rsplit(": ", 1)[0] for line in found.stdout.splitlines()
                if not line.startswith("diversion ")]
        if held:
            return {name.split(":")[0] for entry in held for name in entry.split(", ")}
    return set()


in_map = {}
for path in sorted(taken):
    for package in owners(path) or {f"no package ({path})"}:
        in_map.setdefault(package, path)
named = {package.name for package in notice.packages(notice_file)}
failed = False
for package in sorted(set(in_map) - named):
    print(f"FAIL: the map takes {in_map[package]}, of {package}, which NOTICE does not name")
    failed = True
for package in sorted(named - set(in_map)):
    print(f"FAIL: NOTICE names {package}, of which the map takes nothing")
    failed = True
if failed:
    sys.exit(1)
print(f"ok: NOTICE names the {len(named)} packages whose files the map takes: {', '.join(sorted(named))}")
