"""The build record: every field of a Debian .buildinfo; the built files'
checksums; its architectures; the packages of the tools that the build
plainly ran (cmake, and each preset's compiler, binutils and emulator),
which a record made untraced names none of; the .debs fetched for the
links; the time and the .debs' maintainer that the build ran with."""

import os
import shutil
import tarfile

from release import deb
from release.check.helpers import output, run
from release.check.messages import finding
from release.files import digest
from release.record import Record

FIELDS = ("Format", "Source", "Binary", "Architecture", "Version", "Checksums-Md5", "Checksums-Sha1",
          "Checksums-Sha256", "Build-Architecture", "Installed-Build-Depends", "Environment")


def owner(path):
    """The Debian package whose file is at path, as dpkg-query knows it:
    the package that diverted another's file to put its own there, else
    the one that gives it that path, which may be the one before /usr was
    merged."""
    for known in (path, path.removeprefix("/usr")):
        said = run(["dpkg-query", "--search", known], statuses=(0, 1)).stdout.splitlines()
        diverted = [line.split()[2] for line in said if line.startswith("diversion by ")
                    and line.endswith(f" from: {known}")]
        if diverted:
            return diverted[0]
        owners = [line.rpartition(": ")[0] for line in said if not line.startswith("diversion ")
                  and line.rpartition(": ")[2] == known]
        if owners:
            return owners[0].split(", ")[0]
    return None


def packages_ran(release):
    """The packages of the tools that the build plainly ran: cmake, and
    for each preset its compiler, the strip and objcopy that its install
    ran, and the emulator that its tests ran the program under."""
    paths = {shutil.which("cmake") or "cmake"}
    for target in release.targets:
        build = release.build(target.preset)
        paths.update([build.compiler(), build.cached("CMAKE_STRIP"), build.cached("CMAKE_OBJCOPY")])
        launcher = build.cached("BIGLIETTI_TEST_LAUNCHER").split(";")[0]
        if launcher:
            paths.add(launcher)
    return sorted({owner(os.path.realpath(path)) or path for path in paths if path})


def check_record(release):
    file = release.path(f"biglietti-{release.version}.buildinfo")
    record = Record.parse(file)
    for field in record.missing(FIELDS):
        yield finding(file, "no_field", field=field)
    built = [f"biglietti-{release.version}.tar.gz", *(target.file for target in release.targets),
             f"biglietti-{release.version}.cdx.json"]
    for kind, algorithm in (("Md5", "md5"), ("Sha1", "sha1"), ("Sha256", "sha256")):
        expected = sorted((digest(release.path(name), algorithm), str(os.path.getsize(release.path(name))), name)
                          for name in built if os.path.isfile(release.path(name)))
        if sorted(record.rows(f"Checksums-{kind}")) != expected:
            yield finding(file, "record_sums", kind=kind)
    architectures = " ".join(["source", *(target.debian for target in release.targets if target.debian)])
    if record.paragraph.get("Architecture") != architectures:
        yield finding(file, "record_architectures", architectures=architectures)
    build_architecture = output(["dpkg", "--print-architecture"]).strip()
    installed = record.packages("Installed-Build-Depends")
    packages = installed + record.packages("Fetched-Build-Depends")
    if any(architecture == build_architecture for _, architecture, _ in packages):
        yield finding(file, "own_architecture")
    for package in packages_ran(release):
        if package not in {name for name, _, _ in installed}:
            yield finding(file, "untraced", package=package)
    # Each .deb fetched for a link, as the bill gives it, with its SHA-256.
    fetched = set()
    for sha256, _size, name in record.rows("Checksums-Fetched-Sha256"):
        package, version = name.split("_")[:2]
        fetched.add((package, version, sha256))
    for held in sorted({held for listed in release.bill.holds.values() for held in listed}):
        if held.sha256 != "-" and (held.name, held.version.partition(":")[2] or held.version,
                                   held.sha256) not in fetched:
            yield finding(file, "fetched_lacks", name=held.name, version=held.version)
    environment = record.environment() if "Environment" in record.paragraph else {}
    # The time that the build ran with, which the tarball's files carry.
    with tarfile.open(release.path(f"biglietti-{release.version}.tar.gz")) as tarball:
        carried = tarball.next().mtime
    recorded = environment.get("SOURCE_DATE_EPOCH", "")
    if recorded != str(carried):
        yield finding(file, "record_time", recorded=recorded, carried=carried)
    # The maintainer that each .deb names, as the build ran with it.
    maintainer = environment.get("BIGLIETTI_MAINTAINER", "")
    for target in release.targets:
        # A file not there is told by the check of the files.
        if target.debian and os.path.isfile(release.path(target.file)):
            if deb.field(release.path(target.file), "Maintainer") != maintainer:
                yield finding(file, "record_maintainer", maintainer=maintainer, deb=target.file)
