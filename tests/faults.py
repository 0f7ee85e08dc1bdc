#!/usr/bin/env python3
"""usage: faults.py FAULT ARGUMENT...

The faults that the drills make in a release's files, each one edit:

  elf EDIT PROGRAM    one field of PROGRAM's ELF headers made wrong:
                      execstack (GNU_STACK marked executable), nostack
                      (GNU_STACK made a null segment), norelro (GNU_RELRO
                      made a null segment), lazy (BIND_NOW cleared from the
                      dynamic flags), exec (the type EXEC, not DYN),
                      unchecked (every __*_chk function renamed, so that
                      none is called), unprotected (__stack_chk_fail
                      renamed)
  armv6 PROGRAM       a 32-bit ARM program made to need an ARMv6 core: its
                      first instruction, "mov fp, #0", made "rev fp, fp",
                      which leaves fp 0 as the kernel starts it, on a core
                      that has rev
  bill FAULT BILL     one fact of the bill made wrong (bill_fault below)
  owned ARCHIVE UID   every member of the .tar.gz ARCHIVE owned by UID:UID
  linked JSON OUT     a linked.json in OUT of the one package JSON, its
                      other fields glibc 2.36-9+deb12u10's
"""
import io
import json
import re
import struct
import sys
import tarfile


def elf(edit, path):
    with open(path, "rb") as file:
        data = bytearray(file.read())
    wide = data[4] == 2
    half, word, addr = "<H", "<I", ("<Q" if wide else "<I")
    phoff = struct.unpack_from(addr, data, 32 if wide else 28)[0]
    phentsize, phnum = struct.unpack_from("<HH", data, 54 if wide else 42)
    for i in range(phnum):
        at = phoff + i * phentsize
        kind = struct.unpack_from(word, data, at)[0]
        flags_at = at + 4 if wide else at + 24
        offset = struct.unpack_from(addr, data, at + 8 if wide else at + 4)[0]
        size = struct.unpack_from(addr, data, at + 32 if wide else at + 16)[0]
        if edit == "nostack" and kind == 0x6474E551:
            struct.pack_into(word, data, at, 0)
        if edit == "execstack" and kind == 0x6474E551:
            struct.pack_into(word, data, flags_at, struct.unpack_from(word, data, flags_at)[0] | 1)
        if edit == "norelro" and kind == 0x6474E552:
            struct.pack_into(word, data, at, 0)
        if edit == "lazy" and kind == 2:
            entry = 16 if wide else 8
            for e in range(offset, offset + size, entry):
                tag = struct.unpack_from(addr, data, e)[0]
                value_at = e + entry // 2
                value = struct.unpack_from(addr, data, value_at)[0]
                if tag == 30:
                    struct.pack_into(addr, data, value_at, value & ~8)
                elif tag == 0x6FFFFFFB:
                    struct.pack_into(addr, data, value_at, value & ~1)
    if edit == "exec":
        struct.pack_into(half, data, 16, 2)
    if edit == "unchecked":
        data = bytearray(re.sub(rb"(__[a-z_]+_ch)k\0", rb"\1X\0", bytes(data)))
    if edit == "unprotected":
        data = bytearray(bytes(data).replace(b"__stack_chk_fail\0", b"__stack_chk_faiX\0"))
    with open(path, "wb") as file:
        file.write(data)


def armv6(path):
    with open(path, "rb") as file:
        data = bytearray(file.read())
    entry, program_headers = struct.unpack_from("<II", data, 24)
    size, count = struct.unpack_from("<HH", data, 42)
    at = None
    for header in range(program_headers, program_headers + size * count, size):
        kind, offset, address, _, length = struct.unpack_from("<IIIII", data, header)
        if kind == 1 and address <= entry < address + length:
            at = entry - address + offset
    if at is None or data[at:at + 4] != struct.pack("<I", 0xe3a0b000):
        sys.exit("the program does not start with mov fp, #0")
    data[at:at + 4] = struct.pack("<I", 0xe6bfbf3b)
    with open(path, "wb") as file:
        file.write(data)


def applications(bom):
    for component in bom["components"]:
        for inner in component.get("components", []):
            if inner["type"] == "application":
                yield inner


def with_purl(bom, start):
    return [component for component in bom["components"] if component.get("purl", "").startswith(start)]


def bill_fault(fault, bom):
    """checksum: the first file's SHA-256 made another; program: every
    program's; sources: the source packages taken out; licence: the C
    library given the licence of GCC's runtime; own: biglietti another
    licence than LICENSE's; metadata: biglietti's own component another
    version and licence; program_version: each program another version;
    purl_version: the C library's package URL of another version; arch:
    the armel C library of another architecture; upstream: the C++
    library from a source that no NOTICE names; without:NAME: NAME's
    package taken out of what each program holds; any other: what a
    program holds whose reference begins FAULT?, taken out."""
    if fault == "checksum":
        bom["components"][0]["hashes"][0]["content"] = "0" * 64
    elif fault == "program":
        for inner in applications(bom):
            inner["hashes"][0]["content"] = "0" * 64
    elif fault == "sources":
        bom["components"] = [c for c in bom["components"] if "arch=source" not in c.get("purl", "")]
    elif fault == "licence":
        for component in with_purl(bom, "pkg:deb/debian/libc6-dev@"):
            component["licenses"] = [{"license": {"id": "GPL-3.0-or-later"}}]
    elif fault == "own":
        for inner in applications(bom):
            inner["licenses"] = [{"license": {"id": "GPL-2.0-only"}}]
    elif fault == "metadata":
        bom["metadata"]["component"]["version"] = "9.9.9"
        bom["metadata"]["component"]["licenses"] = [{"license": {"id": "GPL-2.0-only"}}]
    elif fault == "program_version":
        for inner in applications(bom):
            inner["version"] = "9.9.9"
    elif fault == "purl_version":
        for component in with_purl(bom, "pkg:deb/debian/libc6-dev@"):
            component["purl"] = component["purl"].replace("@2.36-9%2B", "@2.36-8%2B")
    elif fault == "arch":
        for component in with_purl(bom, "pkg:deb/debian/libc6-dev@"):
            component["purl"] = component["purl"].replace("arch=armel", "arch=amd64")
    elif fault == "upstream":
        for component in with_purl(bom, "pkg:deb/debian/libstdc%2B%2B-12-dev@"):
            component["purl"] = component["purl"].replace("upstream=gcc-12", "upstream=gcc-13")
    elif fault.startswith("without:"):
        for entry in bom["dependencies"]:
            entry["dependsOn"] = [ref for ref in entry["dependsOn"] if fault.partition(":")[2] + "@" not in ref]
    else:
        for entry in bom["dependencies"]:
            entry["dependsOn"] = [ref for ref in entry["dependsOn"] if not ref.startswith(fault + "?")]


def bill(fault, path):
    with open(path, encoding="utf-8") as file:
        bom = json.load(file)
    bill_fault(fault, bom)
    with open(path, "w", encoding="utf-8") as file:
        json.dump(bom, file)


def owned(path, uid):
    with tarfile.open(path) as archive:
        members = [(member, archive.extractfile(member).read()) for member in archive.getmembers()]
    with tarfile.open(path, "w:gz") as archive:
        for member, data in members:
            member.uid = member.gid = int(uid)
            archive.addfile(member, io.BytesIO(data))


def linked(package, out):
    package = dict(dict(version="2.36-9+deb12u10", source="glibc", source_version="2.36-9+deb12u10",
                        built_using="", summary=""), **json.loads(package))
    with open(out, "w", encoding="utf-8") as file:
        json.dump({package["name"]: package}, file)


FAULTS = {"elf": elf, "armv6": armv6, "bill": bill, "owned": owned, "linked": linked}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in FAULTS:
        sys.exit(__doc__)
    FAULTS[sys.argv[1]](*sys.argv[2:])
