"""The checks, in turn, on the files of one folder: tools/check-release."""

import itertools
import json
import os
import subprocess
import sys
import tempfile
import traceback

from release import targets
from release.bill import Bill
from release.build_folder import BuildFolder
from release.check import archives, buildinfo, papers, sources, sums
from release.check import tarball as tarball_check
from release.check.helpers import output
from release.check.messages import finding


class Release:
    """The files being checked, and the tree that built them."""

    def __init__(self, tree, folder, scratch):
        self.tree, self.folder, self.scratch = tree, folder, scratch
        self.version, release_epoch = output(["cmake", "-P", "cmake/changelog.cmake"], cwd=tree).split()[:2]
        # The time that the files carry, as tools/packages gives it.
        self.epoch = os.environ.get("SOURCE_DATE_EPOCH", release_epoch)
        self.targets = targets.read(self.version, os.path.join(tree, "packaging", "targets"))
        self._bill = None

    def path(self, name):
        return os.path.join(self.folder, name)

    def build(self, preset):
        return BuildFolder(os.path.join(self.tree, "build", preset))

    def made(self, preset):
        return next(target.file for target in self.targets if target.preset == preset)

    @property
    def bill(self):
        if self._bill is None:
            self._bill = Bill(self.path(f"biglietti-{self.version}.cdx.json"))
        return self._bill

    def note(self, **keys):
        """The package note that a program of this release carries."""
        return {"name": "biglietti", "version": self.version, **keys}


class Verdict:
    """Each finding said as it is made; a check that raises is a finding
    too, so that no failure is lost."""

    def __init__(self, folder, records):
        self.folder, self.records, self.failed = folder, records, False

    def said(self, one):
        print(f"FAIL: {one}", flush=True)
        if self.records:
            self.records.write(json.dumps(one.record(self.folder)) + "\n")
            self.records.flush()

    def run(self, file, check, findings, passed):
        found = False
        try:
            for one in findings:
                self.said(one)
                found = True
        except Exception as error:  # pylint: disable=broad-except
            # Where it was raised, for whoever mends the check.
            where = traceback.extract_tb(error.__traceback__)[-1]
            said = f"{error} ({os.path.basename(where.filename)}, line {where.lineno})"
            self.said(finding(file, "not_made", check=check, error=said))
            found = True
        if found:
            self.failed = True
        elif passed:
            print(f"ok: {passed}", flush=True)
        return not found


def main(args):
    if args[:1] in (["--help"], ["-h"]):
        print(sys.modules["release.check"].__doc__.strip())
        return 0
    with_sources = args[:1] != ["--without-sources"]
    args = args[0 if with_sources else 1:]
    records = None
    if args[:1] and args[0].startswith("--findings="):
        records = args.pop(0).partition("=")[2]
    if len(args) > 1 or (args and args[0].startswith("-")):
        print(sys.modules["release.check"].__doc__.strip(), file=sys.stderr)
        return 2
    tree = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    folder = os.path.realpath(args[0] if args else os.path.join(tree, "build", "packages"))
    if not os.path.isfile(os.path.join(tree, "build", "release", "CMakeCache.txt")):
        return rebuild_and_check(tree, folder, with_sources, records)
    # readelf's words in C's language, as they are matched.
    os.environ["LC_ALL"] = "C"
    with tempfile.TemporaryDirectory() as scratch, open(records or os.devnull, "w", encoding="utf-8") as written:
        # lintian, and every tool, keeps its temporary files here.
        os.environ["TMPDIR"] = os.path.join(scratch, "tmp")
        os.mkdir(os.environ["TMPDIR"])
        return check(Release(tree, folder, scratch), with_sources, Verdict(folder, written if records else None))


def rebuild_and_check(tree, folder, with_sources, records):
    """From the published files alone, with no build of them here: in a
    git checkout, the tarball is first held to its commit, elsewhere to
    the tree; then the files
    are built again from FOLDER's tarball, in a folder of the check's own,
    and must be the same, byte for byte; then the check runs in the tree
    that built them again, as in the one that built them first."""
    with tempfile.TemporaryDirectory() as scratch, open(records or os.devnull, "w", encoding="utf-8") as written:
        verdict = Verdict(folder, written if records else None)
        check_tarball(Release(tree, folder, scratch), verdict)
        work = tempfile.mkdtemp()
        print(f"No build of the files here: built again from {folder}'s tarball, in {work}/, first", flush=True)
        options = [] if with_sources else ["--without-sources"]
        command = [os.path.join(tree, "tools", "rebuild"), "--into", os.path.join(work, "rebuilt"), "--check",
                   *options, folder]
        if subprocess.run(command, cwd=tree, check=False).returncode != 0:
            verdict.run(folder, "the files built again", [finding(folder, "not_rebuilt", work=work)], None)
            return 1
        subprocess.run(["rm", "-rf", work], check=True)
        return 1 if verdict.failed else 0


def check_tarball(release, verdict):
    """The source tarball held to the tree that checks it: its commit, in
    a checkout."""
    tarball = release.path(f"biglietti-{release.version}.tar.gz")
    try:
        source, origin = tarball_check.source_files(release.tree)
    except Exception as error:  # pylint: disable=broad-except
        verdict.run(tarball, "the source tarball", [finding(tarball, "not_made", check="the source tarball",
                                                            error=error)], None)
        return
    verdict.run(tarball, "the source tarball", tarball_check.check_against_source(release, source, origin),
                f"biglietti-{release.version}.tar.gz: {origin}'s files, each as {origin} has it, and no more")


def check(release, with_sources, verdict):
    version = release.version
    check_tarball(release, verdict)
    verdict.run("the papers", "the papers", papers.check_versions(release),
                f"the papers name no package of another version than {version}")
    record = release.path(f"biglietti-{version}.buildinfo")
    verdict.run(record, "the record", buildinfo.check_record(release),
                f"biglietti-{version}.buildinfo: every field of a Debian .buildinfo, the built files' checksums, its "
                "architectures, cmake and the compilers that the build ran, the .debs fetched for the links, the "
                "time and the .debs' maintainer that the build ran with")
    bill = release.path(f"biglietti-{version}.cdx.json")
    verdict.run(bill, "the sums and the bill", itertools.chain(sums.check_sums(release), sums.check_facts(release)),
                f"biglietti-{version}.cdx.json: the files and checksums of SHA256SUMS, which are the files' and "
                "list every one but itself; biglietti's licence, LICENSE's, and its version, in metadata and each "
                "archive; each package URL of its component's version")
    for target in release.targets:
        file = release.path(target.file)
        if not os.path.isfile(file):
            verdict.run(file, target.file, [finding(file, "absent", folder=release.folder)], None)
            continue
        unpacked = os.path.join(release.scratch, target.preset)
        os.mkdir(unpacked)
        check_file = archives.CHECKS[archives.kind(target.file)]
        verdict.run(file, target.file, check_file(file, release, target, unpacked),
                    f"{target.file}: {archives.passed_words(target, release)}")
    verdict.run(bill, "the bill's sources", sources.check_bill_sources(release),
                f"biglietti-{version}.cdx.json: the source packages that the NOTICEs name")
    for name, source_version in sources.sources_named(release):
        dsc = f"{name}_{source_version.partition(':')[2] or source_version}.dsc"
        if not os.path.isfile(release.path(dsc)):
            if with_sources:
                verdict.run(release.folder, dsc, [finding(release.folder, "no_source", dsc=dsc)], None)
            else:
                print(f"not a release: {dsc}, which the NOTICEs name, is not in {release.folder} (--without-sources)")
            continue
        verdict.run(release.folder, dsc, sources.check_beside(release, dsc),
                    f"{dsc}: beside the programs, with the files that it lists")
    return 1 if verdict.failed else 0

