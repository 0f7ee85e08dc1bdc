#!/usr/bin/env python3
"""usage: package-note.py SYSTEMD-ANALYZE GDB EXPECTED PROGRAM

The package note of PROGRAM as systemd-coredump and scanners read it:
systemd-analyze inspect-elf must find in the program's file, and in a
core file of the program as it waits for its input, a note with the
keys and values of EXPECTED, a JSON object, and no other but the build
ID that systemd-analyze adds.  gdb's gcore writes the core file, where
the kernel's own dump would go wherever core_pattern sends it.  It
needs to attach to the program: where Yama lets a process trace only
its own children, and this is not root, or beneath another tracer, it
says so and is skipped (status 77).
"""
import json
import os
import subprocess
import sys
import tempfile

PROMPT = b"Numero di biglietti e di ragazzi: "


def note(analyze, path):
    """The note that systemd-analyze reads in the file at path."""
    out = subprocess.run([analyze, "inspect-elf", "--json=short", path],
                         capture_output=True, check=True).stdout
    # One object for the file, or for each module of a core file.
    modules = [v for v in json.loads(out).values() if isinstance(v, dict)]
    if len(modules) != 1:
        sys.exit(f"FAIL: {os.path.basename(path)} has {len(modules)} modules with a note, not 1: {out!r}")
    modules[0].pop("buildId", None)
    return modules[0]


def main():
    analyze, gdb, expected, program = sys.argv[1:]
    expected = json.loads(expected)
    failed = False
    read = note(analyze, program)
    if read != expected:
        print(f"FAIL: the program's note is {read}, not {expected}")
        failed = True
    try:
        with open("/proc/sys/kernel/yama/ptrace_scope", encoding="ascii") as scope:
            traced_by_parent_alone = scope.read().strip() != "0"
    except FileNotFoundError:
        traced_by_parent_alone = False
    if traced_by_parent_alone and os.geteuid() != 0:
        print("skipped: the core file: Yama's ptrace_scope keeps gdb from attaching")
        sys.exit(1 if failed else 77)
    # Beneath a tracer (tools/packages traces its tests for the record),
    # the program is traced already, and gdb cannot attach to it.
    with open("/proc/self/status", encoding="ascii") as status:
        traced = any(line.split()[1:] != ["0"] for line in status if line.startswith("TracerPid:"))
    if traced:
        print("skipped: the core file: this run is traced, and gdb cannot attach beneath the tracer")
        sys.exit(1 if failed else 77)

    with tempfile.TemporaryDirectory() as scratch:
        child = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        # Once the prompt is out, the program waits for its input.
        if child.stdout.read(len(PROMPT)) != PROMPT:
            sys.exit("FAIL: the program did not write its prompt")
        core = os.path.join(scratch, "core")
        dumped = subprocess.run([gdb, "--batch", "--nx", "-p", str(child.pid),
                                 "-ex", f"gcore {core}"], capture_output=True, text=True)
        child.stdin.close()
        child.wait()
        if dumped.returncode != 0 or not os.path.exists(core):
            sys.exit(f"FAIL: gcore wrote no core file of the program: {dumped.stderr}")
        read = note(analyze, core)
        if read != expected:
            print(f"FAIL: the core file's note is {read}, not {expected}")
            failed = True
    if failed:
        sys.exit(1)
    print(f"ok: the program and a core file of it carry the note {json.dumps(expected)}")


main()
