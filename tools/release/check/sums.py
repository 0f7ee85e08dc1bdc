"""SHA256SUMS and the bill's files: the files' checksums, every file
listed; biglietti's licence, LICENSE's."""

import os

from release.check.helpers import run
from release.check.messages import finding


def listed(path):
    """SHA256SUMS' lines, as (name, sha256) pairs."""
    with open(path, encoding="utf-8") as lines:
        return [(line.split()[1].lstrip("*"), line.split()[0]) for line in lines if line.strip()]


def checked(release):
    sums = release.path("SHA256SUMS")
    said = run(["sha256sum", "--check", "--quiet", "--strict", "SHA256SUMS"], statuses=(0, 1), cwd=release.folder)
    if said.returncode != 0:
        yield finding(sums, "sums_wrong", said=" ".join((said.stdout + said.stderr).split()))
    record, bill = f"biglietti-{release.version}.buildinfo", f"biglietti-{release.version}.cdx.json"
    if sorted(release.bill.files.items()) != sorted(pair for pair in listed(sums) if pair[0] not in (record, bill)):
        yield finding(release.path(bill), "sums_not_bill")
    # SHA256SUMS lists every file beside it but itself.
    names = {name for name, _ in listed(sums)}
    present = {name for name in os.listdir(release.folder)
               if name != "SHA256SUMS" and os.path.isfile(release.path(name))}
    if names != present:
        yield finding(sums, "sums_not_all", lacks=",".join(sorted(present - names)),
                      extra=",".join(sorted(names - present)))
    # The licence that the bill gives biglietti is LICENSE's.
    with open(os.path.join(release.tree, "LICENSE"), encoding="utf-8") as licence:
        own = licence.readline().strip().removesuffix(" License")
    for licence in sorted({licence for ids in release.bill.own.values() for licence in ids}):
        if licence != own:
            yield finding(release.path(bill), "own_licence", licence=licence, own=own)
