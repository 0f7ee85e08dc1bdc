"""The sources that the NOTICEs name: in the bill, and beside the
programs, each with the files that its .dsc lists, as dscverify finds
them."""

import glob
import os

from release import notice
from release.check.helpers import run
from release.check.messages import finding


def sources_named(release):
    """The source packages that the unpacked programs' NOTICEs name.  A
    NOTICE that cannot be read is left out: its file's check has said so."""
    readable = []
    for path in sorted(glob.glob(os.path.join(glob.escape(release.scratch), "*", "*", "NOTICE*"))):
        try:
            notice.text(path)
            readable.append(path)
        except notice.NoticeError:
            pass
    return notice.sources(readable)


def check_bill_sources(release):
    offered = sources_named(release)
    if sorted(release.bill.sources, key=lambda pair: f"{pair[0]} {pair[1]}".encode()) != offered:
        yield finding(release.path(f"biglietti-{release.version}.cdx.json"), "bill_sources",
                      named=",".join(f"{name} {version}" for name, version in offered))


def check_beside(release, dsc):
    """The source package dsc, beside the programs, with its files."""
    said = run(["dscverify", "--no-sig-check", release.path(dsc)], statuses=(0, 1))
    if said.returncode != 0:
        yield finding(release.folder, "source_files", dsc=dsc, said=" ".join((said.stdout + said.stderr).split()))
