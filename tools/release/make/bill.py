"""usage: python3 -m release.make.bill --digests=LIST OUT VERSION FOLDER PRESET=FILE... -- SOURCE=VERSION...

Writes OUT, the release's bill of materials in CycloneDX 1.6 JSON, for
scanners: each published file in FOLDER with its SHA-256, as LIST gives
it (digests.py, where the files are hashed once) (the tarball,
each FILE that build/PRESET/ made, and the files of each SOURCE=VERSION
published for the LGPL, where FOLDER holds them; not the build record,
which names the builder's machine); the program in each FILE, with
its own SHA-256 as it is in FILE, and what it holds: the Debian packages
that its NOTICE names (linked.json, which packaging/notice.cmake writes
with it, and the SHA-256 of each that was fetched as a .deb), or for a
.deb's program what the .deb depends on; and each source package.  Its
one time is SOURCE_DATE_EPOCH's, and it has no serial number, which
would be new at each build.
"""
import datetime
import hashlib
import json
import os
import platform
import re
import sys
import tarfile
import urllib.parse
import zipfile

from release import deb

# The licence of the code that each source package links into the
# programs, from its Debian copyright file, and, for a package built
# from another's code (Built-Using), the source whose code it holds:
# whose advisories apply to it.  A source not here fails the bill, as
# its licence has not been read.
SOURCES = {
    "glibc": ("LGPL-2.1-or-later", None),
    "cross-toolchain-base": ("LGPL-2.1-or-later", "glibc"),
    "gcc-12": ("GPL-3.0-or-later WITH GCC-exception-3.1", None),
    "gcc-12-cross": ("GPL-3.0-or-later WITH GCC-exception-3.1", "gcc-12"),
    "gcc-mingw-w64": ("GPL-3.0-or-later WITH GCC-exception-3.1", "gcc-12"),
    # The C runtime, and winpthreads, which libstdc++ needs.
    "mingw-w64": ("ZPL-2.1 AND MIT", None),
}

RELEASE = platform.freedesktop_os_release()
DISTRO = f"{RELEASE['ID']}-{RELEASE['VERSION_ID']}"


def purl(name, version=None, **qualifiers):
    """A package URL of Debian's, with the distribution it is from."""
    qualifiers["distro"] = DISTRO
    url = "pkg:deb/debian/" + urllib.parse.quote(name, safe="")
    if version:
        url += "@" + urllib.parse.quote(version, safe="")
    return url + "?" + "&".join(
        f"{key}={urllib.parse.quote(value, safe='')}" for key, value in sorted(qualifiers.items()))


def licences(expression):
    if " " in expression:
        return [{"expression": expression}]
    return [{"license": {"id": expression}}]


def own_licence():
    """The SPDX identifier of biglietti's own licence, as LICENSE's first
    line names it ("MIT License")."""
    licence = os.path.join(os.path.dirname(__file__), "..", "..", "..", "LICENSE")
    with open(licence, encoding="utf-8") as text:
        return text.readline().strip().removesuffix(" License")


# Each published file's SHA-256, by its name, as digests.py gave it.
DIGESTS = {}


def file_component(folder, name, inner=()):
    if not os.path.isfile(os.path.join(folder, name)) or name not in DIGESTS:
        sys.exit(f"bill.py: no digest of {name} in the list of the files in {folder}")
    digest = DIGESTS[name]
    component = {"type": "file", "bom-ref": f"file:{name}", "name": name,
                 "hashes": [{"alg": "SHA-256", "content": digest}]}
    if inner:
        component["components"] = list(inner)
    return component


def linked_library(package):
    """A Debian package that linked code into a program, from linked.json."""
    source = package["source"]
    if source not in SOURCES:
        sys.exit(f"bill.py: no licence is known here for the source package {source}, "
                 f"which built {package['name']}: read its copyright file, and add it to SOURCES")
    licence, upstream = SOURCES[source]
    origin = source
    if upstream:
        match = re.search(rf"(?:^|, ){re.escape(upstream)} \(= ([^)]+)\)", package["built_using"])
        if not match:
            sys.exit(f"bill.py: {package['name']} does not say which {upstream} it was "
                     f"built with: its Built-Using is \"{package['built_using']}\"")
        origin = f"{upstream}@{match[1]}"
    elif package["source_version"] != package["version"]:
        origin = f"{source}@{package['source_version']}"
    url = purl(package["name"], package["version"], arch=package["architecture"], upstream=origin)
    component = {"type": "library", "bom-ref": url, "publisher": "Debian", "name": package["name"],
                 "version": package["version"], "description": package["summary"],
                 "licenses": licences(licence), "purl": url}
    # A package fetched for the link: the SHA-256 of its .deb.
    if "sha256" in package:
        component["hashes"] = [{"alg": "SHA-256", "content": package["sha256"]}]
    return component


def program_digest(archive, path):
    """The SHA-256 of the program at path inside archive, as it is there."""
    if archive.endswith(".zip"):
        with zipfile.ZipFile(archive) as opened:
            data = opened.read(path)
    elif archive.endswith(".deb"):
        data = deb.data_file(archive, path)
    else:
        with tarfile.open(archive) as opened:
            data = opened.extractfile(path).read()
    return hashlib.sha256(data).hexdigest()


def depended_on(path):
    """The packages that a .deb depends on, which the system provides:
    each with no version, which is the system's, and its relation as the
    .deb gives it."""
    architecture = deb.field(path, "Architecture")
    components = []
    for relation in filter(None, (part.strip() for part in deb.field(path, "Depends").split(","))):
        # One package, and no alternatives, which a bill cannot say.
        match = re.fullmatch(r"([a-z0-9][a-z0-9.+-]*)(?: \([<>=]+ [^)]+\))?", relation)
        if not match:
            sys.exit(f"bill.py: {path} depends on \"{relation}\", which is not read here")
        url = purl(match[1], arch=architecture)
        components.append({"type": "library", "bom-ref": url, "publisher": "Debian",
                           "name": match[1], "scope": "required", "purl": url,
                           "properties": [{"name": "debian:depends", "value": relation}]})
    return components


def main():
    args = sys.argv[1:]
    with open(args.pop(0).removeprefix("--digests="), encoding="utf-8") as listed:
        for line in listed:
            sha256, _, _, _, name = line.split()
            DIGESTS[name] = sha256
    split = args.index("--")
    (out, version, folder), made, sources = args[:3], args[3:split], args[split + 1:]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    timestamp = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)

    files = [file_component(folder, f"biglietti-{version}.tar.gz")]
    libraries = {}
    dependencies = {}
    for pair in made:
        preset, _, name = pair.partition("=")
        if name.endswith(".deb"):
            path = "usr/bin/biglietti"
            held = depended_on(os.path.join(folder, name))
        else:
            top = re.sub(r"\.(tar\.gz|zip)$", "", name)
            path = f"{top}/biglietti.exe" if name.endswith(".zip") else f"{top}/biglietti"
            with open(os.path.join("build", preset, "linked.json"), encoding="utf-8") as linked:
                held = [linked_library(package) for package in json.load(linked).values()]
        # The program's own checksum, for a scanner that meets it outside
        # its archive.
        program = {"type": "application", "bom-ref": f"{name}/{path}", "name": "biglietti",
                   "version": version, "licenses": licences(own_licence()),
                   "hashes": [{"alg": "SHA-256",
                               "content": program_digest(os.path.join(folder, name), path)}]}
        files.append(file_component(folder, name, [program]))
        for library in held:
            libraries[library["bom-ref"]] = library
        dependencies[program["bom-ref"]] = sorted(library["bom-ref"] for library in held)

    published = []
    for pair in sources:
        source, _, source_version = pair.partition("=")
        url = purl(source, source_version, arch="source")
        component = {"type": "library", "bom-ref": url, "publisher": "Debian", "name": source,
                     "version": source_version, "purl": url}
        dsc = f"{source}_{source_version.split(':')[-1]}.dsc"
        if os.path.exists(os.path.join(folder, dsc)):
            with open(os.path.join(folder, dsc), encoding="utf-8") as text:
                listed = re.findall(r"^ [0-9a-f]{64} [0-9]+ (\S+)$",
                                    text.read().partition("Checksums-Sha256:")[2], re.M)
            component["components"] = [file_component(folder, name) for name in [dsc] + listed]
        published.append(component)

    bom = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "version": 1,
        "metadata": {
            "timestamp": timestamp.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "component": {
                "type": "application", "bom-ref": "biglietti", "name": "biglietti",
                "version": version, "licenses": licences(own_licence()),
                "externalReferences": [{"type": "source-distribution",
                                        "url": f"biglietti-{version}.tar.gz"}],
            },
        },
        "components": files + [libraries[ref] for ref in sorted(libraries)] + published,
        "dependencies": [{"ref": ref, "dependsOn": refs} for ref, refs in dependencies.items()]
        + [{"ref": ref, "dependsOn": []} for ref in sorted(libraries)],
    }
    with open(out, "w", encoding="utf-8") as written:
        json.dump(bom, written, indent=2, ensure_ascii=False)
        written.write("\n")


if __name__ == "__main__":
    main()
