"""SHA256SUMS and the bill's files: the files' checksums, every file
listed; biglietti's own component, in metadata and in each archive, of
the release's version and LICENSE's licence; each package URL of its
component's version."""

import os
import urllib.parse

from release import sums as sums_file
from release.check.helpers import run
from release.check.messages import finding


def licence_of(release):
    """The licence that LICENSE's first line names: "MIT License"."""
    with open(os.path.join(release.tree, "LICENSE"), encoding="utf-8") as licence:
        return licence.readline().strip().removesuffix(" License")


def check_sums(release):
    sums = release.path("SHA256SUMS")
    said = run(["sha256sum", "--check", "--quiet", "--strict", "SHA256SUMS"], statuses=(0, 1), cwd=release.folder)
    if said.returncode != 0:
        yield finding(sums, "sums_wrong", said=" ".join((said.stdout + said.stderr).split()))
    record, bill = f"biglietti-{release.version}.buildinfo", f"biglietti-{release.version}.cdx.json"
    listed = sorted(pair for pair in sums_file.read(sums) if pair[0] not in (record, bill))
    if sorted(release.bill.files.items()) != listed:
        yield finding(release.path(bill), "sums_not_bill")
    # SHA256SUMS lists every file beside it but itself.
    names = {name for name, _ in sums_file.read(sums)}
    present = {name for name in os.listdir(release.folder)
               if name != "SHA256SUMS" and os.path.isfile(release.path(name))}
    if names != present:
        yield finding(sums, "sums_not_all", lacks=",".join(sorted(present - names)),
                      extra=",".join(sorted(names - present)))
    # The licence that the bill gives biglietti is LICENSE's.
    own = licence_of(release)
    for licence in sorted({licence for ids in release.bill.own.values() for licence in ids}):
        if licence != own:
            yield finding(release.path(bill), "own_licence", licence=licence, own=own)


def check_facts(release):
    """biglietti's component, in metadata and in each archive, and each
    package URL's version."""
    bill, file = release.bill, release.path(f"biglietti-{release.version}.cdx.json")
    own = licence_of(release)
    component = bill.metadata
    found = (component.get("name"), component.get("version"),
             [licence.get("license", {}).get("id") for licence in component.get("licenses", [])])
    if found != ("biglietti", release.version, [own]):
        yield finding(file, "bill_metadata", found=found, version=release.version, licence=own)
    for archive, version in sorted(bill.program_versions.items()):
        if version != release.version:
            yield finding(file, "bill_program_version", archive=archive, found=version, version=release.version)
    for name, version, purl in bill.packages:
        # A package that a .deb depends on has no version: the system's.
        named = urllib.parse.unquote(purl.partition("@")[2].partition("?")[0]) if "@" in purl else "-"
        if named != version:
            yield finding(file, "purl_version", name=name, version=version, purl=purl)
