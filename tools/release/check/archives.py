"""Each published program's file, by its ecosystem's rules: the static
archives (.tar.gz), the .debs and the .zip, each unpacked into a folder
of the check's own and read whole, its program run and read."""

import io
import os
import re
import shlex
import shutil
import subprocess
import tarfile
import tempfile
import zipfile

from debian import copyright

from release.check import holds, programs
from release.check.helpers import HelperError, output, run
from release.check.messages import finding
from release.deb import control_file, control_members, data_file, field
from release.files import same_bytes

# Each archive's members, below its folder, and their modes as the
# install rules make them.
STATIC_MEMBERS = {"LICENSE": 0o644, "NOTICE": 0o644, "biglietti": 0o755, "biglietti.1": 0o644}
ZIP_MEMBERS = ("LEGGIMI.txt", "LICENSE.txt", "NOTICE.txt", "biglietti.exe")


def check_answer(file, release, program, launcher=()):
    """program, started after the launcher's words, answers 10 3 with the
    whole dialogue of the tests' fixture, nothing on standard error, and
    status 0."""
    fixture = os.path.join(release.tree, "tests", "ten-three")
    with open(fixture + ".in", "rb") as given, open(fixture + ".out", "rb") as expected:
        given, expected = given.read(), expected.read()
    under = f" under {' '.join(launcher)}" if launcher else ""
    try:
        done = subprocess.run([*launcher, program], input=given, capture_output=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        yield finding(file, "no_answer", under=under, said=error)
        return
    if done.returncode != 0 or done.stdout != expected or done.stderr:
        yield finding(file, "no_answer", under=under,
                      said=f"10 3 gave status {done.returncode}, standard output {done.stdout!r}, standard error "
                      f"{done.stderr!r}; expected status 0 and {expected!r}")


def check_members(file, names, listed):
    """The archive's members are those listed."""
    if sorted(names) != sorted(listed):
        yield finding(file, "members", members=" ".join(sorted(names)), listed=" ".join(sorted(listed)))


def launcher_of(build):
    """The words that the preset's tests start the program with: qemu
    for ARM, none for x86-64."""
    return [word for word in build.cached("BIGLIETTI_TEST_LAUNCHER").split(";") if word]


def host_architecture(build):
    """The Debian architecture of the programs that build's compiler makes."""
    target = output([build.compiler(), "-dumpmachine"]).strip()
    return output(["dpkg-architecture", "-t", target, "-qDEB_HOST_ARCH"]).strip()


def check_static(file, release, target, unpacked):
    """A static archive: its four files, as the install rules make them;
    its program static, hardened, the one built, answering 10 3; its
    manual the tree's, read by man; and what it holds, against NOTICE."""
    top = target.file.removesuffix(".tar.gz")
    build = release.build(target.preset)
    with tarfile.open(file) as archive:
        listed = archive.getmembers()
        found = list(check_members(file, [member.name for member in listed],
                                   [f"{top}/{name}" for name in STATIC_MEMBERS]))
        if found:
            yield from found
            return
        for member in listed:
            made = STATIC_MEMBERS[member.name.removeprefix(top + "/")]
            if not member.isreg() or member.mode != made or (member.uid, member.gid) != (0, 0):
                kind = "a file" if member.isreg() else "not a file"
                yield finding(file, "member_mode", member=member.name,
                              found=f"{kind} of mode {member.mode:04o}, owned by {member.uid}:{member.gid}",
                              made=f"a file of mode {made:04o}, owned by 0:0")
        # Every member a file, of the four names: unpacked as they are.
        archive.extractall(unpacked)
    folder = os.path.join(unpacked, top)
    program = os.path.join(folder, "biglietti")
    if target.machine == "arm":
        # Tested on the ARM1176 (ARMv6), also on an ARMv5 and an ARMv7 core.
        yield from check_answer(file, release, program, ["qemu-arm", "-cpu", "arm926"])
        yield from check_answer(file, release, program, ["qemu-arm", "-cpu", "cortex-a7"])
    yield from check_answer(file, release, program, launcher_of(build))
    if not same_bytes(os.path.join(folder, "LICENSE"), os.path.join(release.tree, "LICENSE")):
        yield finding(file, "licence_other", name="LICENSE")
    if not same_bytes(os.path.join(folder, "biglietti.1"), os.path.join(build.path, "biglietti.1")):
        yield finding(file, "manual_other", preset=target.preset)
    shown = run(["man", "./biglietti.1"], statuses=range(256), cwd=folder,
                env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"))
    if not re.match(r"BIGLIETTI\(1\)", shown.stdout):
        yield finding(file, "no_manual", said=(shown.stdout + shown.stderr).strip()[:200] or "nothing")
    segments = output(["readelf", "-lW", program])
    if re.search(r"\bINTERP\b", segments):
        yield finding(file, "interpreter")
    dynamic = output(["readelf", "-dW", program])
    needed = re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic)
    if needed:
        yield finding(file, "needs_libraries", needed=" ".join(needed))
    # With no dynamic section, nothing is bound after the start: RELRO is full.
    if "no dynamic section" not in dynamic:
        yield finding(file, "dynamic_section")
    yield from programs.check_linked(file, program, release.note(architecture=target.machine))
    yield from programs.check_built(file, release, target.preset, program)
    yield from programs.check_compiled(file, build, programs.object_calls(build))
    yield from holds.check_notice(file, release.bill, os.path.join(folder, "NOTICE"), host_architecture(build))


def os_release():
    """This system's ID and VERSION_ID, as /etc/os-release gives them."""
    values = {}
    with open("/etc/os-release", encoding="utf-8") as lines:
        for line in lines:
            name, equals, value = line.strip().partition("=")
            if equals:
                values[name] = (shlex.split(value) or [""])[0]
    return {"os": values.get("ID", ""), "osVersion": values.get("VERSION_ID", "")}


def lintian_tags(file):
    """Each tag that lintian gives the .deb, one a line."""
    # lintian ends with 1 where it finds an error, with 2 where it fails.
    said = run(["lintian", "--pedantic", "--display-info", "--display-experimental", file], statuses=(0, 1))
    # Its note that it runs as root, as in CI, is not about the package.
    return [line for line in (said.stdout + said.stderr).splitlines()
            if line.strip() and line != "running with root privileges is not recommended!"]


def hardening_lines(program):
    """What hardening-check says is missing in program, one a line."""
    # The linked program has no control-flow mark, which the C library's
    # objects lack (programs.check_compiled reads the object's).
    said = run(["hardening-check", "--nocfprotection", "--quiet", program], statuses=(0, 1))
    # What --nocfprotection leaves out it still names, "(ignored)".
    lines = [line.strip() for line in said.stdout.splitlines()[1:]
             if line.strip() and not line.strip().endswith("(ignored)")]
    if said.returncode == 1 and not lines:
        raise HelperError(f"hardening-check failed on {program} and said nothing")
    return lines


def check_deb(file, release, target, unpacked):
    """A .deb: lintian and hardening-check say nothing; its program PIE,
    with BIND_NOW, hardened, the one built, answering 10 3; its Depends
    those of the bill; the armhf preinst the one tested."""
    build = release.build(target.preset)
    for said in lintian_tags(file):
        # "W: biglietti: TAG [what it found]"
        yield finding(file, "lintian", said=said, tag=(said.split() + ["", "", ""])[2])
    run(["dpkg-deb", "-x", file, unpacked])
    program = os.path.join(unpacked, "usr", "bin", "biglietti")
    yield from check_answer(file, release, program, launcher_of(build))
    if not re.search(r"Type: *DYN", output(["readelf", "-hW", program])):
        yield finding(file, "not_pie")
    if not re.search(r"\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW", output(["readelf", "-dW", program])):
        yield finding(file, "no_bind_now")
    for said in hardening_lines(program):
        # "Property: what it found"
        yield finding(file, "hardening_check", said=said, tag=said.partition(":")[0].replace(" ", "-"))
    note = release.note(type="deb", **os_release(), architecture=target.debian)
    yield from programs.check_linked(file, program, note)
    yield from programs.check_built(file, release, target.preset, program)
    yield from programs.check_compiled(file, build, programs.dynamic_calls(program))
    yield from check_control(file, release, target, program)
    if target.debian == "armhf":
        # The preinst that the preset's tests ran (tests/preinst.sh).
        preinst = control_file(file, "preinst")
        with open(os.path.join(build.path, "preinst"), "rb") as tested:
            if preinst != tested.read():
                yield finding(file, "preinst_other", preset=target.preset)
        if release.made("arm") not in preinst.decode(errors="replace"):
            yield finding(file, "preinst_names", program=release.made("arm"))


# The relations that a package's control may give; the build gives
# Depends alone.
RELATIONS = ("Pre-Depends", "Depends", "Recommends", "Suggests", "Enhances", "Breaks", "Conflicts", "Provides",
             "Replaces", "Built-Using", "Static-Built-Using")


def shlibdeps(program, architecture):
    """What dpkg-shlibdeps makes of program's needs, for architecture, in
    a package folder of its own as debhelper lays one out."""
    with tempfile.TemporaryDirectory() as package:
        os.makedirs(os.path.join(package, "debian", "biglietti", "usr", "bin"))
        with open(os.path.join(package, "debian", "control"), "w", encoding="utf-8") as control:
            control.write("Source: biglietti\n\nPackage: biglietti\nArchitecture: any\n")
        installed = os.path.join(package, "debian", "biglietti", "usr", "bin", "biglietti")
        shutil.copy(program, installed)
        said = output(["dpkg-shlibdeps", "-O", "-e", installed], cwd=package,
                      env=dict(os.environ, DEB_HOST_ARCH=architecture))
    return said.strip().removeprefix("shlibs:Depends=")


def check_control(file, release, target, program):
    """A .deb's control: Depends, as dpkg-shlibdeps computes them for its
    program, and no other relation; the control archive's members, the
    armhf preinst the one maintainer script; the copyright file's licence
    text LICENSE's; and the bill names what Depends names."""
    for relation in RELATIONS:
        if relation != "Depends" and field(file, relation):
            yield finding(file, "other_relation", field=relation)
    depends, computed = field(file, "Depends"), shlibdeps(program, target.debian)
    if depends != computed:
        yield finding(file, "depends", found=depends, computed=computed)
    expected = ["control", "md5sums", *(["preinst"] if target.debian == "armhf" else [])]
    found = control_members(file)
    if found != expected:
        yield finding(file, "control_members", found=" ".join(found), expected=" ".join(expected))
    text = data_file(file, "usr/share/doc/biglietti/copyright").decode()
    licences = copyright.Copyright(io.StringIO(text)).all_license_paragraphs()
    with open(os.path.join(release.tree, "LICENSE"), encoding="utf-8") as licence:
        granted = licence.read().partition("Permission is hereby granted")
    given = [paragraph.license for paragraph in licences]
    if [license.text + "\n" for license in given] != ["".join(granted[1:])]:
        yield finding(file, "copyright_licence", licence=", ".join(license.synopsis for license in given) or "none")
    named = [relation.strip().split()[0] for relation in depends.split(",") if relation.strip()]
    yield from holds.check_holds(file, release.bill, [f"{name} - -" for name in named], "Depends")


def check_windows(file, release, target, unpacked):
    """The .zip: its four files, in CR LF, LEGGIMI.txt in UTF-8 with its
    mark; its program the one built, with the stack protector; and what
    it holds, against NOTICE.txt."""
    top = target.file.removesuffix(".zip")
    build = release.build(target.preset)
    with zipfile.ZipFile(file) as archive:
        found = list(check_members(file, archive.namelist(), [f"{top}/{name}" for name in ZIP_MEMBERS]))
        if found:
            yield from found
            return
        archive.extractall(unpacked)
    folder = os.path.join(unpacked, top)

    def read(name):
        with open(os.path.join(folder, name), "rb") as text:
            return text.read()

    with open(os.path.join(release.tree, "LICENSE"), "rb") as licence:
        if read("LICENSE.txt") != licence.read().replace(b"\n", b"\r\n"):
            yield finding(file, "licence_text")
    for text in ("LEGGIMI.txt", "NOTICE.txt"):
        if any(not line.endswith(b"\r") for line in read(text).split(b"\n")[:-1]):
            yield finding(file, "line_breaks", text=text)
    if not read("LEGGIMI.txt").startswith(b"\xef\xbb\xbf"):
        yield finding(file, "no_mark")
    try:
        read("LEGGIMI.txt").decode("utf-8")
    except UnicodeDecodeError:
        yield finding(file, "not_utf8")
    yield from programs.check_built(file, release, target.preset, os.path.join(folder, "biglietti.exe"))
    yield from programs.check_calls(file, programs.object_calls(build), windows=True)
    # MinGW-w64's packages are the host's, or of every architecture.
    host = output(["dpkg", "--print-architecture"]).strip()
    yield from holds.check_notice(file, release.bill, os.path.join(folder, "NOTICE.txt"), host)


CHECKS = {".tar.gz": check_static, ".deb": check_deb, ".zip": check_windows}

# What each kind of file was found to be, once it passes.
PASSED = {
    ".tar.gz": ("its four files, as the install rules make them, LICENSE the tree's; its program answers 10 3{also}, "
                "and man reads its manual, the tree's; static, with RELRO, a stack that cannot run code, its package "
                "note; the program built in build/{preset}/, with the compiler's hardening, its SHA-256 in the bill; "
                "it holds what NOTICE and the bill name, of its architecture, from the sources and under the "
                "licences NOTICE names"),
    ".deb": ("lintian --pedantic and hardening-check say nothing; its program answers 10 3; PIE, with BIND_NOW, "
             "RELRO, a stack that cannot run code, its package note; the program built in build/{preset}/, with "
             "the compiler's hardening, its SHA-256 in the bill; its Depends as dpkg-shlibdeps makes them, and no "
             "other relation; its control archive, its copyright file under LICENSE; it depends on what Depends "
             "and the bill name{also}"),
    ".zip": ("its four files, in CR LF, LEGGIMI.txt in UTF-8 with its mark; biglietti.exe, the program built in "
             "build/{preset}/, with the stack protector, its SHA-256 in the bill; it holds what NOTICE.txt and the "
             "bill name, of its architecture, from the sources and under the licences NOTICE.txt names"),
}


def kind(name):
    return next(suffix for suffix in CHECKS if name.endswith(suffix))


def passed_words(target, release):
    also = ""
    if target.machine == "arm" and kind(target.file) == ".tar.gz":
        also = ", on an ARMv5 and an ARMv7 core too"
    elif target.debian == "armhf":
        also = (f"; the preinst that its tests ran, which names {release.made('arm')} to take on the cores older "
                "than ARMv7")
    return PASSED[kind(target.file)].format(also=also, preset=target.preset)
