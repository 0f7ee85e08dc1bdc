#!/usr/bin/env python3
"""usage: reseal.py [--as-they-are] FOLDER

Makes the release's files in FOLDER agree with one another again after
a drill has changed one of them, as anyone who tampers with a release
would: the bill's SHA-256 of each file that it names, and of each
program inside an archive, then the build record's checksums and sizes
of the files that it lists, the bill among them, then SHA256SUMS, of
every file but itself.  A drill that breaks one fact then leaves only
that fact for tools/check-release to find.

--as-they-are, for a drill that breaks a checksum itself, leaves every
checksum as it is but those of the bill and the record: the record's of
the bill, and SHA256SUMS' of both, each where it is listed.
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written into the tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from release import files, sums  # noqa: E402
# The program's own SHA-256 inside its archive, as the bill reads it.
from release.make.bill import program_digest  # noqa: E402

as_they_are = sys.argv[1] == "--as-they-are"
folder = sys.argv[-1]


def digest(name, algorithm="sha256"):
    return files.digest(os.path.join(folder, name), algorithm)


def reseal_components(components, archive=None):
    for component in components:
        name = component.get("name", "")
        if component.get("type") == "file" and os.path.isfile(os.path.join(folder, name)):
            component["hashes"] = [{"alg": "SHA-256", "content": digest(name)}]
            reseal_components(component.get("components", []), name)
        elif component.get("type") == "application" and archive and "hashes" in component:
            inside = component["bom-ref"].removeprefix(archive + "/")
            component["hashes"] = [{"alg": "SHA-256",
                                    "content": program_digest(os.path.join(folder, archive), inside)}]
        else:
            reseal_components(component.get("components", []), archive)


bills = [n for n in os.listdir(folder) if n.endswith(".cdx.json")]
records = [n for n in os.listdir(folder) if n.endswith(".buildinfo")]
for bill in [] if as_they_are else bills:
    path = os.path.join(folder, bill)
    with open(path, encoding="utf-8") as opened:
        parsed = json.load(opened)
    reseal_components(parsed["components"])
    with open(path, "w", encoding="utf-8") as opened:
        json.dump(parsed, opened, indent=2)
        opened.write("\n")

for record in records:
    path = os.path.join(folder, record)
    with open(path, encoding="utf-8") as opened:
        lines = opened.read().split("\n")
    field = None
    algorithms = {"Checksums-Md5": "md5", "Checksums-Sha1": "sha1", "Checksums-Sha256": "sha256"}
    for i, line in enumerate(lines):
        if line and not line.startswith(" "):
            field = line.split(":")[0]
        listed = re.fullmatch(r" ([0-9a-f]+) ([0-9]+) (\S+)", line)
        if (field in algorithms and listed and os.path.isfile(os.path.join(folder, listed[3]))
                and (not as_they_are or listed[3] in bills)):
            size = os.path.getsize(os.path.join(folder, listed[3]))
            lines[i] = f" {digest(listed[3], algorithms[field])} {size} {listed[3]}"
    with open(path, "w", encoding="utf-8") as opened:
        opened.write("\n".join(lines))

path = os.path.join(folder, "SHA256SUMS")
if as_they_are:
    listed = {name: digest(name) if name in bills + records else sha256 for name, sha256 in sums.read(path)}
else:
    listed = {name: digest(name) for name in os.listdir(folder) if name != "SHA256SUMS"}
sums.write(path, listed)
