"""The release's programs, packaging/targets: one row a program, read here.

Each row is "PRESET FILE PROCESSOR DEBIAN-ARCHITECTURE": the preset that
builds the program, the file that publishes it (@VERSION@ the release's),
the processor as uname -m says it, and the .deb's architecture, or - for
none.  Lines that begin with # are comments.  Run as a program, with the
version, it prints the rows so, one a line, for the drills.
"""

import collections
import os
import sys

Target = collections.namedtuple("Target", "preset file machine debian")

TABLE = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "targets")


def read(version, table=TABLE):
    """The rows of the table, in order, their files of version."""
    targets = []
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                preset, file, machine, debian = line.replace("@VERSION@", version).split()
                targets.append(Target(preset, file, machine, None if debian == "-" else debian))
    return targets


if __name__ == "__main__":
    for row in read(sys.argv[1]):
        print(row.preset, row.file, row.machine, row.debian or "-")
