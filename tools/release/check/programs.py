"""A published program's hardening, read where it leaves a mark.

What the compiler promises is read in the object file that the program
was linked from, in its preset's build folder: the switches that GCC
records there (-frecord-gcc-switches), as it took them, for the stack
protector's strength and -fstack-clash-protection; the compiler's own
preprocessing of the object's compile line for _FORTIFY_SOURCE's level;
and the object's properties for -fcf-protection and
-mbranch-protection, which the linked program loses, as the C library's
objects carry none.  The calls for the stack protector and
_FORTIFY_SOURCE are read from the shared C library's symbols for a
.deb's program, from the object file for the programs published
stripped; the one call that fortify checks is fail()'s snprintf, built
as __snprintf_chk.  MinGW-w64's headers fortify nothing.  Each published
program must be the one that those objects were linked into, byte for
byte, once stripped as its install strips it: a patch that keeps its
build ID is found too.
"""

import json
import os
import re
import shlex

from release.check.helpers import HelperError, lines, output, run
from release.check.messages import finding
from release.files import digest, same_bytes


def check_calls(file, called, windows=False):
    """called, the functions that the program calls, hold the stack
    protector's check and, but on Windows, a fortified C function."""
    if "__stack_chk_fail" not in called:
        yield finding(file, "no_protector")
    if not windows and not any(re.fullmatch(r"__[a-z_]+_chk", name) for name in called):
        yield finding(file, "not_fortified")


def object_calls(build):
    """The functions that the object file calls."""
    found = lines([build.cached("CMAKE_NM"), "--undefined-only", "--format=posix", build.object_file()])
    return [line.split()[0] for line in found]


def dynamic_calls(program):
    """The functions that a dynamically linked program calls, their
    versions left out."""
    called = []
    for line in lines(["readelf", "--dyn-syms", "-W", program]):
        fields = line.split()
        if len(fields) >= 8 and fields[6] == "UND":
            called.append(fields[7].split("@")[0])
    return called


def fortify_level(build):
    """_FORTIFY_SOURCE as the compiler defines it with the object's
    compile line, every -D and -U in their order, run again to
    preprocess alone."""
    entry = build.compile_command()
    words, command = shlex.split(entry["command"]), []
    while words:
        word = words.pop(0)
        if word == "-o":
            words.pop(0)
        elif word not in ("-c", entry["file"]):
            command.append(word)
    defined = output(command + ["-dM", "-E", entry["file"]], cwd=entry["directory"])
    return next((line.split()[2] for line in defined.splitlines() if line.startswith("#define _FORTIFY_SOURCE ")),
                "")


def last(pattern, switches):
    return ([switch for switch in switches if re.fullmatch(pattern, switch)] or [""])[-1]


def check_compiled(file, build, called):
    """The compiler's hardening, from the object file: the stack protector
    and stack-clash protection as GCC took its switches, the last of each
    kind; _FORTIFY_SOURCE's level; the control-flow marks."""
    yield from check_calls(file, called)
    readelf, object_file = build.cached("CMAKE_READELF"), build.object_file()
    dumped = output([readelf, "--string-dump=.GCC.command.line", object_file])
    switches = [word for line in dumped.splitlines()
                for word in (re.match(r" *\[ *[0-9a-f]*\]  (.*)", line) or [None, ""])[1].split()]
    protector = last(r"-f(no-)?stack-protector(-strong|-all|-explicit)?", switches)
    if not re.fullmatch(r"-fstack-protector-(strong|all)", protector):
        yield finding(file, "weak_protector", switch=protector or "no stack protector switch")
    clash = last(r"-f(no-)?stack-clash-protection", switches)
    if clash != "-fstack-clash-protection":
        yield finding(file, "no_clash", switch=clash or "no such switch")
    level = fortify_level(build)
    if not level.isdigit() or int(level) < 2:
        yield finding(file, "fortify_level", level=level or "no level")
    properties = output([readelf, "--notes", object_file])
    machine = re.search(r"^ *Machine: *(.*)$", output([readelf, "--file-header", object_file]), re.M)
    machine = machine[1] if machine else ""
    if machine.endswith("X86-64") and "x86 feature: IBT, SHSTK" not in properties:
        yield finding(file, "no_cf_protection")
    if machine == "AArch64" and "AArch64 feature: BTI, PAC" not in properties:
        yield finding(file, "no_branch_protection")


def package_note(program):
    """The package note that systemd-analyze reads in program, its build
    ID left out, as systemd-coredump and scanners read it."""
    said = json.loads(output(["systemd-analyze", "inspect-elf", "--json=short", program]))
    modules = [value for value in said.values() if isinstance(value, dict)]
    if len(modules) != 1:
        raise HelperError(f"systemd-analyze found {len(modules)} modules with a note in the program, not 1: {said}")
    modules[0].pop("buildId", None)
    return modules[0]


def check_linked(file, program, note):
    """RELRO, a stack that cannot run code, and a package note of the keys
    and values of note alone."""
    segments = output(["readelf", "-lW", program])
    if not re.search(r"\bGNU_RELRO\b", segments):
        yield finding(file, "no_relro")
    stack = [line.split() for line in segments.splitlines() if line.split()[:1] == ["GNU_STACK"]]
    if not stack:
        yield finding(file, "no_stack_segment")
    elif "E" in stack[0][6]:
        yield finding(file, "exec_stack", flags=stack[0][6])
    read = package_note(program)
    if read != note:
        yield finding(file, "package_note", read=read, expected=note)


def build_id(program):
    notes = output(["readelf", "-nW", program])
    found = re.search(r"Build ID: (\S+)", notes)
    return found[1] if found else ""


def check_built(file, release, preset, program):
    """program, unpacked from file, is the one of build/PRESET/ whose
    object file and compile line the other checks read, byte for byte,
    once stripped as its install strips it: strip, and for a .deb's the
    compiler's notes in .comment taken out too; and the bill gives its
    SHA-256."""
    linked_from = f"build/{preset}/biglietti"
    made = os.path.join(release.tree, linked_from)
    build = release.build(preset)
    stripped = os.path.join(release.scratch, f"{preset}.stripped")
    if file.endswith(".zip"):
        # strip stamps a PE file with SOURCE_DATE_EPOCH, as CPack's did.
        run([build.cached("CMAKE_STRIP"), "-o", stripped, made + ".exe"],
            env=dict(os.environ, SOURCE_DATE_EPOCH=release.epoch))
        if not same_bytes(stripped, program):
            yield finding(file, "exe_not_built", linked=linked_from)
    else:
        run([build.cached("CMAKE_STRIP"), "-o", stripped, made])
        if file.endswith(".deb"):
            run([build.cached("CMAKE_OBJCOPY"), "--remove-section=.comment", stripped])
        if not same_bytes(stripped, program):
            yield finding(file, "not_built", ours=build_id(program) or "none", linked=linked_from,
                          theirs=build_id(made) or "none")
    if release.bill.programs.get(os.path.basename(file)) != digest(program):
        yield finding(file, "bill_program")
