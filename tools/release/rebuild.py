"""usage: tools/rebuild [--install] [--into WORK] [--check [--without-sources]] FOLDER

Builds the release's files in FOLDER again, from its source tarball, as
its build record says they were built, and compares them with those in
FOLDER: each must be the same, byte for byte, as the record's checksums
say.  FOLDER holds the published files, the record among them.

1. It reads the record, biglietti-<version>.buildinfo, and compares the
   packages of its Installed-Build-Depends with this machine's, with
   python3-apt.  Where they differ, it names each, and with --install,
   as root, installs the record's versions with apt-get; else it stops,
   saying what to run.
2. It unpacks the tarball into WORK (rebuilt-<version> if not given),
   which must not exist, and checks that the .debs that the tarball's
   packaging/fetched lists are those that the record names.
3. It runs the tarball's tools/packages --build-only --skip-tests, with
   the sources of the C library from FOLDER, and the record's
   SOURCE_DATE_EPOCH and BIGLIETTI_MAINTAINER.
4. It compares every file of FOLDER but the record with the one built:
   each must be made, the same, and, where the record names it, with the
   record's checksum; SHA256SUMS but for its line of the record, which
   must give FOLDER's record.  For one that differs from FOLDER's, diffoscope's
   report is kept in WORK, where diffoscope is installed.
5. The record that the build again wrote, of its own traces, must name
   no package that FOLDER's record does not: one that does was left out
   of the record.
6. With --check, once every file is the same, it runs the rebuilt tree's
   tools/check-release on FOLDER (with --without-sources if given), with
   the record's SOURCE_DATE_EPOCH and BIGLIETTI_MAINTAINER, as
   tools/packages ran it in the tree that built the files first; this is
   how tools/check-release checks files that were not built here.
"""

import glob
import os
import shutil
import subprocess
import sys
import tarfile

from release import fetched, sums
from release.files import digest
from release.record import Record, RecordError


class RebuildError(Exception):
    pass


def find_record(folder):
    found = glob.glob(os.path.join(glob.escape(folder), "biglietti-*.buildinfo"))
    if len(found) != 1:
        raise RebuildError(f"{folder} holds {len(found)} build records (biglietti-*.buildinfo), not one")
    return Record.read(found[0])


def differing_packages(record):
    """The record's packages that this machine lacks at the record's
    version: (package, recorded, installed or None) triples."""
    import apt  # python3-apt, which only this step needs

    cache = apt.Cache()
    differ = []
    for name, arch, version in record.packages("Installed-Build-Depends"):
        qualified = f"{name}:{arch}" if arch else name
        package = cache[qualified] if qualified in cache else None
        installed = package.installed.version if package is not None and package.installed else None
        if installed != version:
            differ.append((qualified, version, installed))
    return differ


def install(differ):
    wanted = [f"{package}={version}" for package, version, _ in differ]
    command = ["apt-get", "install", "-y", "--allow-downgrades", *wanted]
    print("installing the record's versions: " + " ".join(command), flush=True)
    subprocess.run(command, check=True)


def fetched_listed(tree):
    """The SHA-256 of each .deb that the tree's packaging/fetched lists."""
    return sorted(deb.sha256 for deb in fetched.read(os.path.join(tree, "packaging", "fetched"))[1])


def unpack(tarball, work):
    os.makedirs(work)
    with tarfile.open(tarball) as archive:
        # Nothing outside work, where Python has the filter.
        if hasattr(tarfile, "data_filter"):
            archive.extractall(work, filter="data")
        else:
            archive.extractall(work)


def recorded_environment(environment):
    """The caller's environment, with the values that the record gives the build."""
    env = dict(os.environ)
    for name in ("SOURCE_DATE_EPOCH", "BIGLIETTI_MAINTAINER"):
        if name not in environment:
            raise RebuildError(f"the record gives no {name} in its Environment")
        env[name] = environment[name]
    return env


def build(tree, folder, environment):
    env = recorded_environment(environment)
    command = [os.path.join(tree, "tools", "packages"), "--build-only", "--skip-tests",
               f"--sources-from={os.path.abspath(folder)}"]
    print("building: " + " ".join(command), flush=True)
    subprocess.run(command, check=True, env=env)


def sums_apart_from(path, own):
    """SHA256SUMS's lines but the record's, and the record's digest in it."""
    rows = sums.read(path)
    return [row for row in rows if row[0] != own], [digest for name, digest in rows if name == own]


def compare(record, built, folder, work):
    """The files that differ, each named: every file of FOLDER and of the
    build but the record, FOLDER's and the built one the same, and each
    that the record names with the record's checksum."""
    recorded = record.checksums()
    own = f"biglietti-{record.version}.buildinfo"
    def files(where):
        # The release is a folder of files: what else FOLDER holds, as the
        # unpacked tarball and WORK, is none of it.
        return {name for name in os.listdir(where) if os.path.isfile(os.path.join(where, name))}

    names = (files(folder) | files(built)) - {own}
    differ = []
    for name in sorted(names):
        made = os.path.join(built, name)
        published = os.path.join(folder, name)
        made_sum = digest(made) if os.path.isfile(made) else None
        published_sum = digest(published) if os.path.isfile(published) else None
        why = []
        if made_sum is None:
            why.append("the build does not make it")
        if published_sum is None:
            why.append(f"it is not in {folder}")
        if name in recorded:
            if made_sum and made_sum != recorded[name]:
                why.append("built again, it is not the record's")
            if published_sum and published_sum != recorded[name]:
                why.append(f"{folder}'s is not the record's")
        elif name == "SHA256SUMS" and made_sum and published_sum:
            # The record, which a rebuild writes of its own machine's
            # packages, is the one line that may differ: FOLDER's must
            # give FOLDER's record.
            try:
                published_others, published_mine = sums_apart_from(published, own)
                made_others, _ = sums_apart_from(made, own)
                if published_others != made_others:
                    why.append(f"{folder}'s is not the one built again, but for the record")
                if published_mine != [digest(os.path.join(folder, own))]:
                    why.append(f"{folder}'s does not give the SHA-256 of {folder}'s {own}")
            except sums.SumsError as error:
                why.append(f"it cannot be read: {error}")
        elif made_sum and published_sum and made_sum != published_sum:
            why.append(f"{folder}'s is not the one built again")
        if not why:
            print(f"ok: {name}")
            continue
        report = ""
        if made_sum and published_sum and made_sum != published_sum and shutil.which("diffoscope"):
            report = os.path.join(work, name + ".diffoscope.txt")
            subprocess.run(["diffoscope", "--text", report, published, made], check=False,
                           stdout=subprocess.DEVNULL)
            report = f"; diffoscope's report: {report}"
        print(f"FAIL: {name}: {'; '.join(why)}{report}")
        differ.append(name)
    return differ


def untraced(record, rebuilt):
    """The packages that the record of the files built again names, as the
    traces of that build show them, and the published record does not: a
    build again, its tests left out, runs no more than the first."""
    def named(one):
        return {name for name, _, _ in one.packages("Installed-Build-Depends")}
    return sorted(named(rebuilt) - named(record))


def main(args):
    install_wanted = check = False
    check_options = []
    work = None
    while args and args[0].startswith("--"):
        if args[0] == "--install":
            install_wanted = True
            args = args[1:]
        elif args[0] == "--check":
            check = True
            args = args[1:]
        elif args[0] == "--without-sources" and check:
            check_options.append(args[0])
            args = args[1:]
        elif args[0] == "--into" and len(args) > 1:
            work = args[1]
            args = args[2:]
        else:
            break
    if args[:1] == ["--help"]:
        print(__doc__)
        return 0
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    folder = args[0]
    try:
        record = find_record(folder)
        work = work or f"rebuilt-{record.version}"
        differ = differing_packages(record)
        if differ:
            for package, version, installed in differ:
                print(f"differs: {package}: the record has {version}, this machine {installed or 'none'}")
            if not install_wanted:
                raise RebuildError(
                    f"{len(differ)} packages are not at the record's versions, which the files may then not "
                    "match: run again, as root, with --install, which installs them with apt-get "
                    "(from snapshot.debian.org where the archive has moved on)")
            install(differ)
        if os.path.exists(work):
            raise RebuildError(f"{work} is there already: remove it, or give another with --into")
        unpack(os.path.join(folder, f"biglietti-{record.version}.tar.gz"), work)
        tree = os.path.join(work, f"biglietti-{record.version}")
        if fetched_listed(tree) != sorted(record.fetched_checksums()):
            raise RebuildError("the .debs that the tarball's packaging/fetched lists are not those that "
                               "the record's Checksums-Fetched-Sha256 names")
        build(tree, folder, record.environment())
        differ = compare(record, os.path.join(tree, "build", "packages"), folder, work)
        if differ:
            print(f"FAIL: {len(differ)} of the files are not those built again: {', '.join(differ)}")
            return 1
        own = f"biglietti-{record.version}.buildinfo"
        unnamed = untraced(record, Record.read(os.path.join(tree, "build", "packages", own)))
        if unnamed:
            print(f"FAIL: {own}: it does not name {', '.join(unnamed)}, which the build made again opened or ran: "
                  "was it made untraced?")
            return 1
        print(f"ok: {own} names every package that the build made again opened or ran")
        print(f"ok: every file of {folder} but the record is built again the same, byte for byte")
        if check:
            command = [os.path.join(tree, "tools", "check-release"), *check_options, os.path.abspath(folder)]
            print("checking: " + " ".join(command), flush=True)
            return subprocess.run(command, env=recorded_environment(record.environment()), check=False).returncode
    except (RecordError, RebuildError, fetched.FetchedError, OSError, subprocess.CalledProcessError) as error:
        print(f"FAIL: {error}")
        return 1
    return 0
