"""A program's NOTICE, read here.

NOTICE names the Debian packages whose code the program holds, each on
a line "- NAME VERSION (description)," with the lines that go on with
it (the source package that built it, the .deb fetched for the link);
then each package's copyright file and the licence texts that those
name, each under a line "===== HEADING".  packaging/notice.cmake writes
it.  Its line breaks may be LF or CR LF (the .zip's NOTICE.txt).
"""

import collections
import os
import re


class NoticeError(Exception):
    """A NOTICE that cannot be read."""


# A package that NOTICE names: its version, the SHA-256 of the .deb
# fetched for the link ("-" for none), and the upstreams that the bill may
# give it: the source package that built it, as NAME and NAME@VERSION, and
# each whose code that source holds, as NAME@VERSION.
Package = collections.namedtuple("Package", "name version sha256 upstreams")


def text(path):
    """NOTICE's text, its line breaks LF."""
    try:
        with open(path, encoding="utf-8", newline="") as file:
            return file.read().replace("\r\n", "\n")
    except UnicodeDecodeError as error:
        raise NoticeError(f"{os.path.basename(path)} is not text in UTF-8") from error


def sections(path):
    """NOTICE's sections, heading to text."""
    parts = re.split(r"^===== (.*)\n", text(path), flags=re.M)
    return dict(zip(parts[1::2], parts[2::2]))


def packages(path):
    """The packages that NOTICE names, in its order."""
    found = []
    lines = text(path).split("\n")
    for at, line in enumerate(lines):
        named = re.match(r"- (\S+) (\S+) \(", line)
        if not named:
            continue
        built_from = lines[at + 1] if at + 1 < len(lines) else ""
        upstreams = []
        built = re.search(r"source package ([^ ,]+) ([^ ,]+)", built_from)
        if built:
            upstreams += [built[1], f"{built[1]}@{built[2]}"]
        upstreams += [f"{name}@{version}" for name, version in
                      re.findall(r"(?:which holds code of |, )([^ ,()]+) \(= ([^)]+)\)", built_from)]
        sha256, following = "-", at + 1
        while following + 1 < len(lines) and lines[following].startswith("  "):
            if re.fullmatch(r"  fetched as .*, whose SHA-256 is", lines[following]):
                sha256 = lines[following + 1].strip()
            following += 1
        found.append(Package(named[1], named[2], sha256, upstreams))
    return found


def copyright_of(held, name):
    """The text of the copyright files in held, NOTICE's sections, that
    are name's: a heading "NAME, OTHER: the Debian copyright file" is of
    each package that it names."""
    suffix = ": the Debian copyright file"
    return "".join(body for heading, body in held.items()
                   if heading.endswith(suffix) and name in heading[:-len(suffix)].split(", "))


def sources(paths):
    """The Debian source packages that the NOTICEs at paths say are
    published beside the programs, as name_version.dsc: (NAME, VERSION)
    pairs, sorted as bytes, each once."""
    named = set()
    for path in paths:
        named.update(re.findall(r"([a-z0-9][a-z0-9.+-]*)_([^ _/\n]*)\.dsc", text(path)))
    return sorted(named, key=lambda pair: f"{pair[0]} {pair[1]}".encode())


def missing_texts(held):
    """The licence texts that the copyright files of held, NOTICE's
    sections, name and that held lacks, or holds otherwise."""
    named = set()
    for heading, body in held.items():
        if heading.endswith(": the Debian copyright file"):
            named.update(os.path.realpath(path) for path in
                         re.findall(r"/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]", body))
    missing = []
    for path in sorted(named):
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as text:
            if held.get(path, "").strip("\n") != text.read().strip("\n"):
                missing.append(path)
    return missing
