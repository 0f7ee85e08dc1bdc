#!/usr/bin/env python3
"""usage: tests/check-release-drills.py [--without-sources] FOLDER

Shows that every check of tools/check-release fails when what it checks
is missing, and that it alone fails: run in the tree that built the
release's files in FOLDER (build/source/biglietti-<version>/ of a
checkout), it copies the tree, those files, and the objects, caches,
compile lines, manuals and preinst of its build folders, into a folder
of its own for each fault; then it makes one fault in one copy, makes
the sums, bill and record agree with the files again (tests/reseal.py),
as anyone who tampers with a release would, and runs check-release on
it, which must end with status 1 and find exactly what the drill
expects, by the records of its findings (--findings): one that says the
drill's words, and one of each other key that the fault makes by its
nature (a program that cannot run answers nothing).  A fault of the
hardening is made in the built files themselves (a segment's flags, a
dynamic tag, a symbol's name, a section taken out), never by building
the program otherwise; the others in a published file's contents, a
paper, the record, the sums or the bill.  The faults are drilled at
once, each in its own copy, beside a copy with no fault, which must
pass; and every message of the check must be brought out by one.

--without-sources is passed on to check-release, for the files of a run
without them, which are also drilled as a release.  What it ran is in
build/drills/check-release-drills.log; it prints each drill that failed,
and ends with "held: ..." or fails.
"""
import concurrent.futures
import glob
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile

TREE = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
sys.dont_write_bytecode = True  # nothing written into the tree
sys.path[:0] = [os.path.join(TREE, "tools"), os.path.join(TREE, "tests")]
import faults  # noqa: E402
from release import targets as targets_table  # noqa: E402
from release.build_folder import BuildFolder  # noqa: E402

SOURCES = sys.argv[1:2] == ["--without-sources"]
FOLDER = os.path.realpath(sys.argv[-1])
VERSION = subprocess.run(["cmake", "-P", "cmake/changelog.cmake"], cwd=TREE, capture_output=True, text=True,
                         check=True).stdout.split()[0]
TARGETS = targets_table.read(VERSION, os.path.join(TREE, "packaging", "targets"))
STATIC, DEB = f"biglietti-{VERSION}-linux", f"biglietti_{VERSION}"
ZIP = f"biglietti-{VERSION}-win64.zip"
# The preset that built each published program, by the static archive's
# processor or the .deb's architecture.
BUILT_BY = {(target.machine if target.file.endswith(".tar.gz") else target.debian): target.preset
            for target in TARGETS if not target.file.endswith(".zip")}


def run(*words, **options):
    return subprocess.run(words, check=True, **options)


def sed(expression, path):
    run("sed", "-i", expression, path)


def replace(path, old, new):
    """old made new in the file at path, bytes or text alike, which must
    hold it."""
    with open(path, "rb") as file:
        data = file.read()
    old, new = (old.encode(), new.encode()) if isinstance(old, str) else (old, new)
    assert old in data, f"{path} does not hold {old!r}"
    with open(path, "wb") as file:
        file.write(data.replace(old, new))


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(where, name), folder)
                  for where, _, names in os.walk(folder) for name in names)


class Work:
    """A copy of the tree, of what check-release reads from its build
    folders, and of the published files, made for one drill."""

    def __init__(self, path):
        self.path, self.tree, self.files = path, os.path.join(path, "tree"), os.path.join(path, "files")
        self.preset = None
        shutil.copytree(TREE, self.tree, symlinks=True, ignore=lambda where, names:
                        ["build"] if where == TREE else [])
        for target in TARGETS:
            build = os.path.join(TREE, "build", target.preset)
            kept = ["CMakeCache.txt", "compile_commands.json", "preinst", "biglietti", "biglietti.exe",
                    "biglietti.1"]
            kept += [os.path.relpath(path, build) for pattern in ("biglietti.cpp.o", "biglietti.cpp.obj",
                                                                  "CMakeCXXCompiler.cmake")
                     for path in glob.glob(os.path.join(glob.escape(build), "CMakeFiles", "**", pattern),
                                           recursive=True)]
            for name in kept:
                if os.path.isfile(os.path.join(build, name)):
                    copy = os.path.join(self.tree, "build", target.preset, name)
                    os.makedirs(os.path.dirname(copy), exist_ok=True)
                    shutil.copy2(os.path.join(build, name), copy)
        shutil.copytree(FOLDER, self.files)

    def file(self, name):
        return os.path.join(self.files, name)

    def tool(self, preset, name):
        """The binutils' name (objcopy, nm) for preset's target."""
        return BuildFolder(os.path.join(self.tree, "build", preset)).cached(f"CMAKE_{name.upper()}")

    def object_file(self, preset):
        return BuildFolder(os.path.join(self.tree, "build", preset)).object_file()

    def unpacked(self):
        folder = os.path.join(self.path, "unpacked")
        os.mkdir(folder)
        return folder


# in_static MACHINE, in_deb ARCH, in_zip: a fault made on the folder of the
# program in the published file, which is packed again: the .deb with
# its md5sums made again, as a tamperer would, the .zip in the order of
# its names.
def in_static(machine, edit):
    def fault(work):
        work.preset = BUILT_BY[machine]
        archive, unpacked = work.file(f"{STATIC}-{machine}.tar.gz"), work.unpacked()
        run("tar", "-xzf", archive, "-C", unpacked)
        edit(work, os.path.join(unpacked, f"{STATIC}-{machine}"))
        run("tar", "-czf", archive, "-C", unpacked, "--files-from=-",
            input="".join(name + "\n" for name in files_below(unpacked)).encode())
    return fault


def in_deb(architecture, edit):
    def fault(work):
        work.preset = BUILT_BY[architecture]
        package, unpacked = work.file(f"{DEB}_{architecture}.deb"), os.path.join(work.path, "unpacked")
        run("dpkg-deb", "--raw-extract", package, unpacked)
        edit(work, os.path.join(unpacked, "usr", "bin"))
        with open(os.path.join(unpacked, "DEBIAN", "md5sums"), "w", encoding="utf-8") as sums:
            for name in files_below(os.path.join(unpacked, "usr")):
                with open(os.path.join(unpacked, "usr", name), "rb") as data:
                    sums.write(f"{hashlib.md5(data.read()).hexdigest()}  usr/{name}\n")
        run("dpkg-deb", "--root-owner-group", "--build", unpacked, package, stdout=subprocess.DEVNULL)
    return fault


def in_zip(edit):
    def fault(work):
        work.preset = "windows"
        package, unpacked = work.file(ZIP), work.unpacked()
        run("unzip", "-q", package, "-d", unpacked)
        os.remove(package)
        edit(work, os.path.join(unpacked, ZIP.removesuffix(".zip")))
        run("zip", "-q", "-X", package, "-@", cwd=unpacked, input="".join(
            name + "\n" for name in files_below(unpacked)).encode())
    return fault


# The faults of a program's headers (faults.py says which) and of the
# sections that objcopy takes out or rewrites.
def elf(edit):
    return lambda work, folder: faults.elf(edit, os.path.join(folder, "biglietti"))


def objcopy(*words):
    return lambda work, folder: run(work.tool(work.preset, "objcopy"), *words, os.path.join(folder, "biglietti"))


def another_note(work, folder):
    """The note of another version, of the same size."""
    note, program = os.path.join(work.path, "note"), os.path.join(folder, "biglietti")
    run(work.tool(work.preset, "objcopy"), f"--dump-section=.note.package={note}", program)
    replace(note, f'"version":"{VERSION}"', '"version":"' + re.sub("[0-9]", "9", VERSION) + '"')
    run(work.tool(work.preset, "objcopy"), f"--update-section=.note.package={note}", program)


def dynamic(work, folder):
    """The .deb's program, which has an interpreter, in the static archive."""
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", work.file(f"{DEB}_amd64.deb")], capture_output=True,
                         check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(tar)) as archive, \
            open(os.path.join(folder, "biglietti"), "wb") as program:
        program.write(archive.extractfile("./usr/bin/biglietti").read())


def in_object(preset, *words):
    """objcopy's words on the object file of preset."""
    return lambda work: run(work.tool(preset, "objcopy"), *words, work.object_file(preset))


def not_fortified_object(preset):
    def fault(work):
        said = subprocess.run([work.tool(preset, "nm"), "--undefined-only", "--format=posix",
                               work.object_file(preset)], capture_output=True, text=True, check=True).stdout
        symbols = [line.split()[0] for line in said.splitlines() if re.fullmatch(r"__[a-z_]+_chk", line.split()[0])]
        assert symbols, "the object calls no __*_chk function"
        run(work.tool(preset, "objcopy"), *[f"--redefine-sym={symbol}={symbol[:-1]}X" for symbol in symbols],
            work.object_file(preset))
    return fault


def switched(preset, old, new):
    """The switch old made new in what GCC recorded in preset's object
    file, as a later switch that cancels or lowers it would leave it."""
    def fault(work):
        switches = os.path.join(work.path, "switches")
        run(work.tool(preset, "objcopy"), f"--dump-section=.GCC.command.line={switches}", work.object_file(preset))
        with open(switches, "rb") as file:
            data = file.read()
        changed = re.sub(rb" " + re.escape(old.encode()) + rb"( |\0)", rb" " + new.encode() + rb"\1", data)
        assert changed != data, f"GCC recorded no {old}"
        with open(switches, "wb") as file:
            file.write(changed)
        run(work.tool(preset, "objcopy"), f"--update-section=.GCC.command.line={switches}", work.object_file(preset))
    return fault


def fortify_lowered(preset):
    """The compile line with a later -U and -D that lower _FORTIFY_SOURCE."""
    return lambda work: replace(os.path.join(work.tree, "build", preset, "compile_commands.json"),
                                " -o CMakeFiles/", " -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=1 -o CMakeFiles/")


def record(expression):
    return lambda work: sed(expression, work.file(f"biglietti-{VERSION}.buildinfo"))


def bill(fault):
    def edit(work):
        path = work.file(f"biglietti-{VERSION}.cdx.json")
        faults.bill(fault, path)
    return edit


def wrong_source(work):
    """A source package that the NOTICEs name, beside the programs, one of
    whose files is not as its .dsc has it: changed after the .dsc was made."""
    with open(os.path.join(TREE, "build", "release", "NOTICE"), encoding="utf-8") as notice:
        dsc = re.search(r"[a-z0-9][a-z0-9.+-]*_[^ _/]*\.dsc", notice.read())[0]
    name, version = dsc.removesuffix(".dsc").split("_", 1)
    part, data = work.file("part.tar.xz"), b"x\n"
    with open(part, "wb") as file:
        file.write(data)
    md5, sha256 = hashlib.md5(data).hexdigest(), hashlib.sha256(data).hexdigest()
    with open(work.file(dsc), "w", encoding="ascii") as file:
        file.write(f"Format: 3.0 (native)\nSource: {name}\nVersion: {version}\nFiles:\n {md5} 2 part.tar.xz\n"
                   f"Checksums-Sha256:\n {sha256} 2 part.tar.xz\n")
    with open(part, "ab") as file:
        file.write(b"y\n")


def tarball_not_tree(work):
    """The source tarball not the tree's: a file changed, one taken out,
    one more, one's mode."""
    unpacked = work.unpacked()
    tarball = work.file(f"biglietti-{VERSION}.tar.gz")
    run("tar", "-xzf", tarball, "-C", unpacked)
    top = os.path.join(unpacked, f"biglietti-{VERSION}")
    replace(os.path.join(top, "src", "biglietti.cpp"), "Ad ogni ragazzo", "Ad ogni ragazza")
    os.remove(os.path.join(top, "packaging", "fetched"))
    with open(os.path.join(top, "extra"), "w", encoding="ascii") as extra:
        extra.write("extra\n")
    os.chmod(os.path.join(top, "README.md"), 0o755)
    run("tar", "-czf", tarball, "-C", unpacked, "--files-from=-",
        input="".join(name + "\n" for name in files_below(unpacked)).encode())


def tarball_not_commit(work):
    """The same, the tree made a git checkout of its own files."""
    for words in (["init", "-q"], ["add", "-A"],
                  ["-c", "user.name=drill", "-c", "user.email=drill@example.org", "commit", "-qm", "the tree"]):
        run("git", *words, cwd=work.tree)
    tarball_not_tree(work)


def unrebuilt(work):
    """No build of the files here, and a rebuild of them that fails."""
    os.remove(os.path.join(work.tree, "build", "release", "CMakeCache.txt"))
    with open(os.path.join(work.tree, "tools", "rebuild"), "w", encoding="ascii") as rebuild:
        rebuild.write("#!/bin/sh\nexit 1\n")


def helper(preset, tool):
    """A helper of the check that fails, or names nothing where it must:
    the preset's nm, as its cache names it, made false or true."""
    return lambda work: sed(f"s|^CMAKE_NM:FILEPATH=.*|CMAKE_NM:FILEPATH={tool}|",
                            os.path.join(work.tree, "build", preset, "CMakeCache.txt"))


def write(name, data, mode=None):
    def edit(work, folder):
        path = os.path.join(folder, name)
        with open(path, "wb") as file:
            file.write(data)
        if mode:
            os.chmod(path, mode)
    return edit


def append(name, data):
    def edit(work, folder):
        with open(os.path.join(folder, name), "ab") as file:
            file.write(data)
    return edit


def chmod(name, mode):
    return lambda work, folder: os.chmod(os.path.join(folder, name), mode)


def edited(name, expression):
    return lambda work, folder: sed(expression, os.path.join(folder, name))


def no_texts(work, folder):
    """NOTICE without the text of a licence that it names."""
    path = os.path.join(folder, "NOTICE")
    with open(path, encoding="utf-8") as text:
        parts = re.split(r"(?m)^(?====== )", text.read())
    with open(path, "w", encoding="utf-8") as text:
        text.write("".join(part for part in parts if not part.startswith("===== /usr/share/common-licenses/GPL-3\n")))


def also(file, *messages):
    """The keys of one finding of file of each message ("lintian TAG",
    "hardening_check PROPERTY")."""
    return [f"{file} {message}" for message in messages]


DIFFERS = [f"biglietti-{VERSION}.cdx.json sums_not_bill"]
S86, S64, SARM = f"{STATIC}-x86_64.tar.gz", f"{STATIC}-aarch64.tar.gz", f"{STATIC}-arm.tar.gz"
D64, DARM64, DARMHF = f"{DEB}_amd64.deb", f"{DEB}_arm64.deb", f"{DEB}_armhf.deb"
BILL, RECORD = f"biglietti-{VERSION}.cdx.json", f"biglietti-{VERSION}.buildinfo"
GONE = DARM64
# Each drill: the words of the one finding that it is about, the keys of
# the others that the fault makes by its nature, the fault, and whether
# the sums and the record are left as the fault left them (a fault in the
# sums, the bill's or the record's checksums), but for the bill and the
# record's own.
DRILLS = [
    (f"{S86}: a program interpreter: it is not static",
     also(S86, "needs_libraries", "dynamic_section", "package_note", "not_built"), in_static("x86_64", dynamic)),
    (f"{S64}: a stack that can run code", also(S64, "not_built"), in_static("aarch64", elf("execstack"))),
    (f"{SARM}: no RELRO segment", also(SARM, "not_built"), in_static("arm", elf("norelro"))),
    (f"{S86}: its package note: the program's note is {{}},", also(S86, "no_relro", "not_built"),
     in_static("x86_64", objcopy("--remove-section", ".note.package"))),
    (f"{D64}: its program is not PIE",
     also(D64, "no_answer", "lintian hardening-no-pie", "hardening_check Position-Independent-Executable",
          "not_built"), in_deb("amd64", elf("exec"))),
    (f"{DARM64}: no BIND_NOW: RELRO is only partial",
     also(DARM64, "no_answer", "lintian hardening-no-bindnow", "hardening_check Immediate-binding", "not_built"),
     in_deb("arm64", elf("lazy"))),
    (f"{DARMHF}: a stack that can run code", also(DARMHF, "not_built"), in_deb("armhf", elf("execstack"))),
    (f"{D64}: no stack protector", also(D64, "no_answer", "hardening_check Stack-protected", "not_built"),
     in_deb("amd64", elf("unprotected"))),
    (f"{DARM64}: not fortified", also(DARM64, "no_answer", "not_built"), in_deb("arm64", elf("unchecked"))),
    (f"{DARMHF}: its package note: the program's note is {{}},",
     also(DARMHF, "no_relro", "lintian hardening-no-relro", "hardening_check Read-only-relocations", "not_built"),
     in_deb("armhf", objcopy("--remove-section", ".note.package"))),
    (f"{S86}: no stack protector", [], in_object("release", "--redefine-sym", "__stack_chk_fail=__stack_chk_faiX")),
    (f"{SARM}: not fortified", [], not_fortified_object("arm")),
    (f"{ZIP}: no stack protector", [], in_object("windows", "--redefine-sym", "__stack_chk_fail=__stack_chk_faiX")),
    (f"{S64}: compiled without -fstack-clash-protection", [],
     switched("arm64", "-fstack-clash-protection", "-fno-stack-clash-protection")),
    (f"{DARMHF}: compiled without -fstack-clash-protection", [],
     switched("deb-armhf", "-fstack-clash-protection", "-fno-stack-clash-protection")),
    (f"{SARM}: compiled with -fstack-protector, not -fstack-protector-strong", [],
     switched("arm", "-fstack-protector-strong", "-fstack-protector")),
    (f"{D64}: compiled with _FORTIFY_SOURCE at 1, below 2", [], fortify_lowered("deb")),
    (f"{S86}: compiled without -fcf-protection", [], in_object("release", "--remove-section", ".note.gnu.property")),
    (f"{DARM64}: compiled without -mbranch-protection=standard", [],
     in_object("deb-arm64", "--remove-section", ".note.gnu.property")),
    (f"{S86}: it holds", [], in_static("x86_64", write("extra", b"extra\n"))),
    (f"{S64}: its program does not answer 10 3", also(S64, "not_made"),
     in_static("aarch64", write("biglietti", b"#!/bin/sh\n"))),
    (f"{SARM}: its program does not answer 10 3 under qemu-arm -cpu arm926", also(SARM, "not_built"),
     in_static("arm", lambda work, folder: faults.armv6(os.path.join(folder, "biglietti")))),
    (f"{SARM}: man ./biglietti.1 does not read its manual", also(SARM, "manual_other"),
     in_static("arm", write("biglietti.1", b""))),
    (f"{SARM}: its biglietti.1 is not build/arm/biglietti.1, the manual that the tree makes", [],
     in_static("arm", edited("biglietti.1", f"s/{VERSION}/9.9.9/g"))),
    (f"{S64}: its LICENSE is not the tree's LICENSE", [],
     in_static("aarch64", lambda work, folder: shutil.copy("/usr/share/common-licenses/Apache-2.0",
                                                           os.path.join(folder, "LICENSE")))),
    # A member as the install rules never make it: setuid and
    # world-writable, or owned by another than root.
    (f"{S86}: its member {STATIC}-x86_64/biglietti is a file of mode 4777, owned by 0:0,", [],
     in_static("x86_64", chmod("biglietti", 0o4777))),
    (f"{S86}: its member {STATIC}-x86_64/LICENSE is a file of mode 0644, owned by 1000:1000,", [],
     lambda work: faults.owned(work.file(S86), 1000)),
    # A .deb's control: Depends lowered, a relation more, a maintainer
    # script more; and its copyright file under another licence's words.
    (f'{DARM64}: its Depends is "libc6 (>= 2.17), libgcc-s1 (>= 3.0), libstdc++6 (>= 4.4)", where '
     'dpkg-shlibdeps makes "libc6 (>= 2.34),', [],
     in_deb("arm64", edited("../../DEBIAN/control", "s/libc6 (>= 2.34)/libc6 (>= 2.17)/"))),
    (f"{D64}: its control gives Recommends, a relation that the build gives none of", [],
     in_deb("amd64", edited("../../DEBIAN/control", "/^Depends:/a Recommends: gdb"))),
    (f"{D64}: its control archive holds control md5sums postinst, not control md5sums", [],
     in_deb("amd64", write("../../DEBIAN/postinst", b"#!/bin/sh\nset -e\nchmod u+s /usr/bin/biglietti\n", 0o755))),
    (f"{DARMHF}: its copyright file gives the licence Expat, not the text of LICENSE", [],
     in_deb("armhf", edited("../share/doc/biglietti/copyright",
                            "s/Permission is hereby granted/Permission is not granted/"))),
    (f"{BILL}: its metadata.component is ('biglietti', '9.9.9', ['GPL-2.0-only']), not biglietti {VERSION} under MIT",
     [], bill("metadata")),
    (f"{BILL}: it gives the program in {SARM} the version 9.9.9, not {VERSION}", [], bill("program_version")),
    (f"{BILL}: it gives libc6-dev the version 2.36-9+deb12u", [], bill("purl_version")),
    (f"biglietti-{VERSION}.tar.gz: its src/biglietti.cpp is not the commit's",
     also(f"biglietti-{VERSION}.tar.gz", "tarball_lacks", "tarball_beyond", "tarball_mode"), tarball_not_commit),
    (f"biglietti-{VERSION}.tar.gz: its src/biglietti.cpp is not the tree's",
     also(f"biglietti-{VERSION}.tar.gz", "tarball_lacks", "tarball_beyond", "tarball_mode"), tarball_not_tree),
    # The record without the packages of the binutils and the emulator
    # that the build ran.
    (f"{RECORD}: it does not name qemu-user, which the build ran", also(RECORD, "untraced"),
     record("/^ qemu-user (= /d; /^ binutils-mingw-w64-x86-64 (= /d")),
    # With no build here, the files are built again first: a rebuild that
    # fails is a finding, never a pass.
    # The tree then not the tarball's, by nature.
    ("not checked whole (above); what was built again is kept in", [f"biglietti-{VERSION}.tar.gz tarball_bytes"],
     unrebuilt),
    # A helper that fails is a finding, where its failure could be lost;
    # one that names nothing where it must, too.
    (f"{S86}: the check of {S86} could not be made: /bin/false", [], helper("release", "/bin/false")),
    (f"{SARM}: the check of {SARM} could not be made: /bin/true", [], helper("arm", "/bin/true")),
    (f"{D64}: lintian --pedantic says: W: biglietti: non-standard-executable-perm", [],
     in_deb("amd64", chmod("biglietti", 0o775))),
    (f"{DARM64}: its program does not answer 10 3",
     also(DARM64, "not_made", "lintian package-contains-no-arch-dependent-files"),
     in_deb("arm64", write("biglietti", b"#!/bin/sh\n"))),
    (f"{DARMHF}: its preinst is not build/deb-armhf/preinst",
     also(DARMHF, "preinst_names", "lintian maintainer-script-empty", "lintian maintainer-script-ignores-errors"),
     in_deb("armhf", write("../../DEBIAN/preinst", b"#!/bin/sh\nexit 0\n"))),
    (f"{ZIP}: LICENSE.txt is not LICENSE with CR LF line breaks", [], in_zip(edited("LICENSE.txt", "s/\\r$//"))),
    (f"{ZIP}: NOTICE.txt has a line break that is not CR LF", [], in_zip(edited("NOTICE.txt", "s/\\r$//"))),
    (f"{ZIP}: LEGGIMI.txt does not begin with UTF-8's byte-order mark", [],
     in_zip(edited("LEGGIMI.txt", "1s/^\\xEF\\xBB\\xBF//"))),
    (f"README.md: it names biglietti-9.9.9, but the version is {VERSION}",
     [f"biglietti-{VERSION}.tar.gz tarball_bytes"], lambda work: append("README.md", b"biglietti-9.9.9\n")(work, work.tree)),
    (f"{RECORD}: no Installed-Build-Depends field", also(RECORD, "untraced"),
     record("s/^Installed-Build-Depends:/Installed:/")),
    (f"{RECORD}: its Architecture is not", [], record("s/^Architecture: source /&armel /")),
    (f"{RECORD}: its Checksums-Sha256 are not those of the built files", [],
     record("/^Checksums-Sha256:/,/^[^ ]/s/^ [0-9a-f]/ x/"), True),
    (f"{RECORD}: it does not name cmake, which the build ran", [], record("/^ cmake (= /d")),
    (f'{RECORD}: its SOURCE_DATE_EPOCH, "", is not', [], record("/^ SOURCE_DATE_EPOCH=/d")),
    (f'{RECORD}: its BIGLIETTI_MAINTAINER, "Someone else', [],
     record('s/^ BIGLIETTI_MAINTAINER="/&Someone else, not /')),
    (f"{RECORD}: its Checksums-Fetched-Sha256 lack libc6-dev_", [],
     record("/^Checksums-Fetched-Sha256:/,/^[^ ]/{/ libc6-dev_/d}")),
    (f"{RECORD}: it does not name g++-12-aarch64-linux-gnu, which the build ran", [],
     record("/^ g++-12-aarch64-linux-gnu (= /d")),
    (f"{RECORD}: its Checksums-Md5 are not those of the built files", [],
     record("/^Checksums-Md5:/,/^[^ ]/s/^ [0-9a-f]/ x/"), True),
    (f"{RECORD}: its Checksums-Sha1 are not those of the built files", [],
     record(f"/^Checksums-Sha1:/,/^[^ ]/{{/ biglietti-{VERSION}.cdx.json$/d}}"), True),
    (f"{RECORD}: it qualifies a package of the build's own architecture", [],
     record("s/^ cmake (/ cmake:" + subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                                    text=True, check=True).stdout.strip() + " (/")),
    (f"{GONE}: not among the files in", DIFFERS + [f"{RECORD} record_sums"],
     lambda work: os.remove(work.file(GONE))),
    (f"{S64}: no GNU_STACK segment, so the stack may run code", also(S64, "not_built"),
     in_static("aarch64", elf("nostack"))),
    (f"{S86}: its program, of build ID none, is not", also(S86, "no_relro"),
     in_static("x86_64", objcopy("--remove-section", ".note.gnu.build-id"))),
    (f"{DARM64}: its program, of build ID none, is not",
     also(DARM64, "no_relro", "lintian hardening-no-relro", "hardening_check Read-only-relocations"),
     in_deb("arm64", objcopy("--remove-section", ".note.gnu.build-id"))),
    (f"{ZIP}: its biglietti.exe is not", [], in_zip(append("biglietti.exe", b"x"))),
    # One message of the program patched, its build ID kept, and its
    # answer to 10 3 with it.
    (f"{S86}: its program, of build ID", [],
     in_static("x86_64", lambda work, folder: replace(os.path.join(folder, "biglietti"), "Errore: ", "Errorz: "))),
    (f"{D64}: its program, of build ID", [],
     in_deb("amd64", lambda work, folder: replace(os.path.join(folder, "biglietti"), "Errore: ", "Errorz: "))),
    (f"{SARM}: its package note: the program's note is", also(SARM, "not_built"), in_static("arm", another_note)),
    (f"{DARMHF}: its preinst does not name", also(DARMHF, "preinst_other"),
     in_deb("armhf", edited("../../DEBIAN/preinst", "s/-linux-arm\\.tar\\.gz/-linux-armX.tar.gz/"))),
    (f"{ZIP}: LEGGIMI.txt is not UTF-8", [], in_zip(append("LEGGIMI.txt", b"\xff\r\n"))),
    (f"{S86}: the bill alone names libstdc++-12-dev", also(S86, "purl_upstream"),
     in_static("x86_64", edited("NOTICE", "/^- libstdc++-12-dev /d"))),
    # The other way round: a library linked in that the bill does not name,
    # and the bill without one that every static program holds.
    (f"{S86}: the bill alone names nothing; NOTICE alone, libcrypt-dev ", [],
     in_static("x86_64", edited("NOTICE", "/^- libc6-dev /{N;s/$/\\n- libcrypt-dev 1:4.4.33-2 (libcrypt "
                                          "development files),\\n  built from the source package libxcrypt "
                                          "1:4.4.33-2/}"))),
    (f"{S86}: the bill alone names nothing; NOTICE alone, libstdc++-12-dev ", [f"{S64} held", f"{SARM} held"],
     bill("without:libstdc%2B%2B-12-dev")),
    (f"{S64}: NOTICE does not hold the text of /usr/share/common-licenses/GPL-3, which it names", [],
     in_static("aarch64", no_texts)),
    # Its reader died unseen, in a process substitution, and said nothing.
    (f"{S64}: NOTICE cannot be read for the licence texts that it names: NOTICE is not text in UTF-8", [],
     in_static("aarch64", append("NOTICE", b"\xff\n"))),
    (f"{BILL}: it gives biglietti the licence GPL-2.0-only, but LICENSE is MIT", [], bill("own")),
    (f"SHA256SUMS: it does not list each file beside it but itself: it lacks {BILL},", [],
     lambda work: sed(f"/  {BILL}$/d", work.file("SHA256SUMS")), True),
    # Every program's SHA-256 made another, each found.
    (f"{SARM}: the bill does not give its program's SHA-256",
     [f"{file} bill_program" for file in (S86, S64, D64, DARM64, DARMHF, ZIP)], bill("program"), True),
    (f"{D64}: hardening-check says: Position Independent Executable: no",
     also(D64, "no_answer", "not_pie", "lintian hardening-no-pie", "not_built"), in_deb("amd64", elf("exec"))),
    ("SHA256SUMS: not the files' checksums", DIFFERS,
     lambda work: sed("1s/^[0-9a-e]/f/;t;1s/^f/0/", work.file("SHA256SUMS")), True),
    (f"{BILL}: its files and checksums are not those of SHA256SUMS", [], bill("checksum"), True),
    (f"{BILL}: its source packages are not those that the NOTICEs name", DIFFERS, bill("sources")),
    # A fact that every program, or every .deb, shares, made wrong: found in each.
    (f"{D64}: the bill alone names nothing; Depends alone, libc6 -", [f"{DARM64} held", f"{DARMHF} held"],
     bill("pkg:deb/debian/libc6")),
    (f"{SARM}: the bill says that libc6-dev, which its program holds, is of arch=amd64, not armel", [], bill("arch")),
    (f"{S86}: the bill gives libc6-dev, which its program holds, the licence GPL-3.0-or-later,",
     [f"{S64} licence", f"{SARM} licence"], bill("licence")),
    (f"{SARM}: the bill says that libstdc++-12-dev, which its program holds, is of upstream=gcc-13,",
     [f"{S86} purl_upstream", f"{S64} purl_upstream"], bill("upstream")),
    # A source beside the programs whose files are not those of its .dsc.
    ("lists are not all here as it has them", DIFFERS, wrong_source),
]
# A run's files without the sources, taken for a release's; or a
# release's with its sources taken away.
NOT_A_RELEASE = "which the NOTICEs say is published beside the programs: this is not a release"
if SOURCES:
    DRILLS.append((NOT_A_RELEASE, [], lambda work: None, False, []))
else:
    DRILLS.append((NOT_A_RELEASE, DIFFERS, lambda work: run(
        "dcmd", "rm", "-f", "--", *glob.glob(os.path.join(glob.escape(work.files), "*.dsc")))))


def check(work, sources):
    """check-release on work's files, its findings' records beside them:
    its status, what it said."""
    done = subprocess.run([os.path.join(work.tree, "tools", "check-release"), *sources,
                           f"--findings={work.path}/findings.jsonl", work.files],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def drill(scratch, number, says, keys, fault, unsealed=False, sources=None):
    """One drill, in a folder of its own: its verdict, and whether it held."""
    sources = (["--without-sources"] if SOURCES else []) if sources is None else sources
    work = Work(os.path.join(scratch, str(number)))
    shown = f"drill {number}, {says}"
    try:
        fault(work)
        run("python3", os.path.join(TREE, "tests", "reseal.py"), *(["--as-they-are"] if unsealed else []),
            work.files)
    except (subprocess.CalledProcessError, AssertionError, OSError) as error:
        return f"FAIL: {shown}: the fault could not be made: {error}", False
    status, said = check(work, sources)
    if status != 1:
        return f"{indented(said)}FAIL: {shown}: check-release ended with status {status}, not 1", False
    exact = subprocess.run(["python3", os.path.join(TREE, "tests", "findings-exact.py"),
                            f"{work.path}/findings.jsonl", says, *keys], capture_output=True, text=True)
    if exact.returncode != 0:
        return (f"{indented(exact.stdout + exact.stderr)}FAIL: {shown}: check-release did not find exactly that"
                + (f", and {', '.join(keys)}" if keys else "")), False
    return f"ok: {shown}", True


def indented(text):
    return "".join(f"  {line}\n" for line in text.splitlines())


def control(scratch):
    """The copy as it was made passes, or no fault would say anything."""
    work = Work(os.path.join(scratch, "control"))
    run("python3", os.path.join(TREE, "tests", "reseal.py"), work.files)
    status, said = check(work, ["--without-sources"] if SOURCES else [])
    if status != 0:
        return f"{indented(said)}FAIL: check-release fails on a copy with no fault", False
    return "ok: check-release passes on a copy with no fault", True


def main():
    log = os.path.join(TREE, "build", "drills", "check-release-drills.log")
    os.makedirs(os.path.dirname(log), exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch, open(log, "w", encoding="utf-8") as out:
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(DRILLS) + 1) as pool:
            verdicts = [pool.submit(control, scratch)] + [
                pool.submit(drill, scratch, number, *row) for number, row in enumerate(DRILLS, 1)]
            verdicts = [verdict.result() for verdict in verdicts]
        for said, _ in verdicts:
            out.write(said + "\n")
        # Each message that check-release can give, brought out by a drill.
        messages = subprocess.run(
            ["python3", os.path.join(TREE, "tests", "messages-drilled.py"),
             os.path.join(TREE, "tools", "release", "check", "messages.py"), "MESSAGES", "0",
             *sorted(glob.glob(os.path.join(glob.escape(scratch), "*", "findings.jsonl")))],
            capture_output=True, text=True)
        out.write(messages.stdout + messages.stderr)
    failed = [said for said, held in verdicts if not held] + ([messages.stdout + messages.stderr]
                                                             if messages.returncode else [])
    if failed:
        print("".join(said.rstrip("\n") + "\n" for said in failed), end="")
        print(f"FAILED: {sys.argv[0]}: {len(failed)} of its drills; all of them are in {log}", file=sys.stderr)
        return 1
    print(f"held: check-release passes the copy with no fault, and fails each of the {len(DRILLS)} faults with "
          f"exactly its finding; every message of it is brought out (its verdicts are in {log})")
    return 0


sys.exit(main())
