"""usage: python3 -m release.make.record --digests=LIST [--fetched=ROOT]... OUT VERSION TRACES FILE... -- VARIABLE...

Writes OUT, the build record of the release's files (record.py), for
whoever builds them again (tools/rebuild): the checksums of each FILE
built, as LIST gives them (digests.py, where the files are hashed
once); Installed-Build-Depends, each Debian package whose files the
build opened or ran, as the strace logs in TRACES show them, with the
essential packages, build-essential and all their dependencies; the
packages that packaging/fetch-packages unpacked into each ROOT for the
link, not installed, in Fetched-Build-Depends, with their .debs'
checksums in Checksums-Fetched-Sha256; and each VARIABLE of the build's
environment, with its value.  It holds no time or path of the build: the
same build on another machine with the same packages writes the same.
tools/packages runs it, from tools/.
"""

import os
import re
import subprocess
import sys

from release import record, targets

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGING = os.path.join(HERE, "..", "..", "..", "packaging")

# strace -y: a call that returned a file descriptor, with the path that
# the kernel resolved it to; an execve or execveat, with the program's path.
OPENED = re.compile(r".*\) = [0-9]*<(/.*)>$")
RAN = re.compile(r'^[0-9]* *execve(at)?\([^"]*"(/[^"]*)".*')


def used_paths(traces):
    """Each file that a traced process opened, as the kernel resolved it,
    and each program that one ran, with every symbolic link on the way to
    it: /usr/bin/c++ is g++'s through the alternatives.  A folder that was
    opened to be listed is left out: many packages share one."""
    opened, ran = set(), set()
    for name in os.listdir(traces):
        with open(os.path.join(traces, name), encoding="utf-8", errors="surrogateescape") as trace:
            for line in trace:
                line = line.rstrip("\n")
                if match := OPENED.match(line):
                    opened.add(match[1])
                if match := RAN.match(line):
                    ran.add(match[2])
    seen = {path for path in opened if os.path.isfile(path)}
    for path in ran:
        while path and path not in seen:
            seen.add(path)
            if not os.path.islink(path):
                break
            target = os.readlink(path)
            if not target.startswith("/"):
                target = os.path.join(os.path.dirname(path), target)
            path = os.path.normpath(target)
    return seen, bool(opened or ran)


def owners(paths):
    """The Debian packages that hold the paths, as packaging/owners names them."""
    answer = subprocess.run([os.path.join(PACKAGING, "owners")], input="".join(p + "\n" for p in paths),
                            capture_output=True, text=True, check=True).stdout
    packages = set()
    for line in answer.splitlines():
        _, _, held = line.partition("\t")
        packages.update(p for p in held.split(",") if p)
    return packages


def installed_build_depends(wanted):
    """The packages wanted, with the essential packages, build-essential and
    all their recursive dependencies (Depends and Pre-Depends, every
    installed alternative and provider of each), as deb-buildinfo(5) has
    them: each with its version, arch-qualified where it is of another
    architecture than the build's, and not all."""
    build = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                           check=True).stdout.strip()
    listing = subprocess.run(
        ["dpkg-query", "--show", "--showformat=${binary:Package}\\t${Package}\\t${Architecture}\\t"
         "${Multi-Arch}\\t${Essential}\\t${Version}\\t${Provides}\\t${Depends}, ${Pre-Depends}\\t"
         "${db:Status-Abbrev}\\n"], capture_output=True, text=True, check=True).stdout
    installed, by_name = {}, {}
    for line in filter(None, listing.split("\n")):
        key, name, arch, multi, essential, version, provides, depends, status = line.split("\t")
        if status.startswith("ii"):
            installed[key] = (name, arch, multi, essential, version, depends)
            for provided in [name] + [p.split()[0] for p in provides.split(",") if p.strip()]:
                by_name.setdefault(provided, []).append(key)

    def resolve(atom, of):
        """The installed packages that can satisfy atom, depended on by a package of arch of."""
        name, _, qualifier = atom.split()[0].partition(":")
        for key in by_name.get(name, []):
            _, arch, multi, *_ = installed[key]
            if (qualifier == "any" or (qualifier or of) == arch or arch == "all"
                    or multi == "foreign" or (of == "all" and arch == build)):
                yield key

    todo = [key for key in installed if installed[key][3] == "yes" or installed[key][0] == "build-essential"]
    todo += [key for key in installed if key in wanted or installed[key][0] in wanted]
    seen = set()
    while todo:
        key = todo.pop()
        if key in seen:
            continue
        seen.add(key)
        _, arch, *_, depends = installed[key]
        for alternatives in depends.split(","):
            for atom in filter(None, (a.strip() for a in alternatives.split("|"))):
                todo.extend(resolve(atom, arch))
    lines = []
    for key in sorted(seen, key=lambda k: (installed[k][0], installed[k][1])):
        name, arch, *_, version, _ = installed[key]
        qualified = name if arch in (build, "all") else f"{name}:{arch}"
        lines.append(f"{qualified} (= {version})")
    return lines, build


def fetched(roots, showformat):
    """Each package unpacked into the roots, as showformat of dpkg-query shows it, sorted."""
    lines = set()
    for root in roots:
        env = dict(os.environ, DPKG_ADMINDIR=os.path.join(root, "var", "lib", "dpkg"))
        shown = subprocess.run(["dpkg-query", "--show", f"--showformat={showformat}"], env=env,
                               capture_output=True, text=True, check=True).stdout
        lines.update(shown.splitlines())
    return sorted(lines)


def main(args):
    digests_list = args.pop(0).removeprefix("--digests=")
    roots = []
    while args and args[0].startswith("--fetched=") and len(args[0]) > len("--fetched="):
        roots.append(args.pop(0).removeprefix("--fetched="))
    out, version, traces, *rest = args
    files, variables = rest[:rest.index("--")], rest[rest.index("--") + 1:]

    with open(digests_list, encoding="utf-8") as listed:
        rows = {row[4]: row for row in (line.split() for line in listed)}
    digests = []
    for path in files:
        name = os.path.basename(path)
        if name not in rows:
            print(f"release.make.record: no digest of {name} in {digests_list}", file=sys.stderr)
            return 1
        digests.append(rows[name])

    paths, traced = used_paths(traces)
    # None where nothing was traced: the packages always installed, below.
    installed, build = installed_build_depends(owners(paths) if traced else set())
    architectures = [target.debian for target in targets.read(version) if target.debian]
    record.write(out, version, architectures, build, digests, installed,
                 fetched(roots, "${Package}:${Architecture} (= ${Version})\\n") if roots else None,
                 fetched(roots, "${SHA256} ${Deb-Size} ${Deb-File}\\n"),
                 [(name, os.environ.get(name, "")) for name in variables])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
