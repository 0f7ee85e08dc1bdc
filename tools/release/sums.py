"""SHA256SUMS, the release's list of its files' SHA-256, as sha256sum
writes it and reads it with --check: "SHA256  NAME" a line, in the order
of the names, every file beside it but itself.  make/command.py writes it;
the check and the rebuild read it here."""

import re


class SumsError(Exception):
    """A SHA256SUMS that cannot be read as sha256sum writes one."""


def write(path, digests):
    """SHA256SUMS at path, of digests, NAME to SHA256."""
    with open(path, "w", encoding="utf-8") as sums:
        sums.write("".join(f"{digests[name]}  {name}\n" for name in sorted(digests, key=str.encode)))


def read(path):
    """SHA256SUMS' lines, as (NAME, SHA256) pairs, in its order."""
    rows = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            found = re.fullmatch(r"([0-9a-f]{64})  (\S.*)", line.rstrip("\n"))
            if not found:
                raise SumsError(f"{path}: a line is not \"SHA256  NAME\": {line.rstrip()!r}")
            rows.append((found[2], found[1]))
    return rows
