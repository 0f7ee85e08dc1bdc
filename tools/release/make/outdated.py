#!/usr/bin/env python3
"""usage: outdated.py FILE=LINKED...

Prints each Debian package whose code a static program holds, as
LINKED (the linked.json beside the program in FILE) names it, that is
older than the newest version that the machine's apt sources give for
its architecture, one paragraph each: the package, both versions, the
CVEs that Debian's changelog of the newer version lists between the
two, and what to run.  Ends with status 1 if there is any, and 2 if it
fails itself.

- An installed package is compared with apt's candidate for it.
- A package fetched for the link (its .deb's SHA-256 in LINKED) is
  compared the same way, and is brought up to date in packaging/fetched.
- A cross toolchain's copy, NAME-ARCH-cross, is NAME of ARCH as the
  copy was made: compared, by the version of NAME's source that its
  Built-Using gives, with NAME:ARCH's candidate.  Debian does not update
  the copies.
- A package that apt gives no version of is printed too: whether a fix
  is out cannot be told.

The changelog is an installed package's of the same source at the newer
version or later, else the newer .deb's own, fetched with apt-get
download into a folder of its own.
"""
import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import traceback

# A failure of its own is told apart from a package found.
sys.excepthook = lambda *error: (traceback.print_exception(*error), sys.exit(2))


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def older(left, right):
    return subprocess.run(["dpkg", "--compare-versions", left, "lt", right]).returncode == 0


def candidates(packages):
    """apt's candidate for each of PACKAGES, as {PACKAGE: (VERSION, SOURCE,
    SOURCE_VERSION)}, asked of apt-cache once: each call reads every index."""
    policy = run("apt-cache", "policy", *packages)
    # Each block is headed "NAME:", or "NAME:ARCH:" for another
    # architecture than the machine's; a package apt does not know has none.
    blocks = dict(re.findall(r"^(\S+):\n\s+Installed: .*\n\s+Candidate: (\S+)$", policy, re.M))
    chosen = {}
    for package in packages:
        version = blocks.get(package) or blocks.get(package.removesuffix(f":{native}"))
        if version and version != "(none)":
            chosen[package] = version
    shown = run("apt-cache", "show", *(f"{p}={v}" for p, v in chosen.items()))
    found = {}
    for paragraph in shown.split("\n\n"):
        fields = dict(re.findall(r"^([A-Za-z0-9-]+): (.*)$", paragraph, re.M))
        if "Package" in fields:
            found[(fields["Package"], fields["Architecture"], fields["Version"])] = fields
    result = {}
    for package, version in chosen.items():
        name, _, architecture = package.partition(":")
        fields = [f for (n, a, v), f in found.items()
                  if n == name and v == version and a in (architecture or "all", "all", native)]
        source = (fields[0].get("Source", name) if fields else name).split()
        result[package] = (version, source[0], source[1].strip("()") if len(source) > 1 else version)
    return result


def entries(text, after, upto):
    """The CVEs that a Debian changelog's entries after AFTER, up to UPTO, name."""
    cves, keep = [], False
    for line in text.splitlines():
        heading = re.match(r"^\S+ \(([^)]+)\) ", line)
        if heading:
            keep = older(after, heading[1]) and not older(upto, heading[1])
        elif keep:
            cves += re.findall(r"CVE-\d{4}-\d+", line)
    return sorted(set(cves), key=lambda cve: [int(n) for n in cve[4:].split("-")])


def changelog(package, version, source, source_version):
    """Debian's changelog of SOURCE at SOURCE_VERSION or later, or None."""
    for line in run("dpkg-query", "--show",
                    "--showformat=${source:Package}\t${source:Version}\t${Package}\n").splitlines():
        name_of, version_of, name = line.split("\t")
        path = f"/usr/share/doc/{name}/changelog.Debian.gz"
        if name_of == source and not older(version_of, source_version) and os.path.exists(path):
            with gzip.open(path, "rt", encoding="utf-8", errors="replace") as text:
                return text.read()
    with tempfile.TemporaryDirectory() as folder:
        name, _, architecture = package.partition(":")
        for _ in range(2):
            wanted = f"{name}:{architecture}" if architecture else name
            subprocess.run(["apt-get", "-q", "download", f"{wanted}={version}"], cwd=folder,
                           capture_output=True)
            debs = [f for f in os.listdir(folder) if f.endswith(".deb")]
            if not debs:
                return None
            tree = os.path.join(folder, "tree")
            subprocess.run(["dpkg-deb", "--extract", os.path.join(folder, debs[0]), tree], check=True)
            os.remove(os.path.join(folder, debs[0]))
            doc = os.path.join(tree, "usr/share/doc", name)
            path = os.path.join(doc, "changelog.Debian.gz")
            if os.path.isfile(path):
                with gzip.open(path, "rt", encoding="utf-8", errors="replace") as text:
                    return text.read()
            if not os.path.islink(doc):
                return None
            # Its folder is a link to another package's of the source.
            name = os.path.basename(os.readlink(doc))
    return None


native = run("dpkg", "--print-architecture").strip()
# Each package that a program holds, and the one that apt is asked of.
held = []
for argument in sys.argv[1:]:
    file, _, linked = argument.partition("=")
    with open(linked, encoding="utf-8") as opened:
        for package in json.load(opened).values():
            copy = re.fullmatch(r"(.+)-([a-z0-9]+)-cross", package["name"])
            if copy and package["architecture"] == "all":
                target = f"{copy[1]}:{copy[2]}"
            elif package["architecture"] == "all":
                target = package["name"]
            else:
                target = f"{package['name']}:{package['architecture']}"
            held.append((file, package, target, bool(copy and package["architecture"] == "all")))
newest_of = candidates(sorted({target for _, _, target, _ in held}))

found = []
for file, package, target, is_copy in held:
    newest = newest_of.get(target)
    if not newest:
        found.append(f"- {file} holds {package['name']} {package['version']}; apt gives no {target}, "
                     "so whether a fix is out cannot be told: add the apt source that gives it.")
        continue
    if is_copy:
        made_from = re.search(rf"(?:^|, ){re.escape(newest[1])} \(= ([^)]+)\)", package["built_using"])
        if not made_from or not older(made_from[1], newest[2]):
            continue
        what = f"{package['name']} {package['version']}, the cross toolchain's copy of {newest[1]} {made_from[1]}"
        since, todo = made_from[1], (f"link {target} in its place, as cmake/debian-libraries.cmake "
                                     "does: Debian does not update the copy")
    else:
        if not older(package["version"], newest[0]):
            continue
        what, since = f"{target} {package['version']}", package["source_version"]
        if "sha256" in package:
            todo = ("run packaging/fetch-packages --newest, which lists it anew in packaging/fetched, "
                    "commit that, and make a new release")
        else:
            todo = (f"run sudo apt-get install --only-upgrade {target} (or sudo tools/install-tools), "
                    "and make a new release")
    text = changelog(target, newest[0], newest[1], newest[2])
    if text is None:
        fixes = "whose changelog could not be read"
    else:
        cves = entries(text, since, newest[2])
        fixes = f"which fixes {', '.join(cves)}" if cves else "whose changelog names no CVE since"
    found.append(f"- {file} holds {what}; apt gives {target} {newest[0]}, {fixes}: {todo}.")
if found:
    print("\n".join(found))
    sys.exit(1)
