"""packaging/fetched, the Debian packages that a static program is
linked with where they cannot be installed beside the host's: under its
comment, one a line, "ARCHITECTURE PACKAGE VERSION SHA256", the SHA-256
of the package's .deb as the archive's index gives it.
packaging/fetch-packages reads it, and writes it again with --newest;
the rebuild reads it here too."""

import collections

Deb = collections.namedtuple("Deb", "architecture package version sha256")


class FetchedError(Exception):
    """A line of the list that is not "ARCHITECTURE PACKAGE VERSION SHA256"."""


def read(path):
    """The list's comment, its lines as they are, and its packages."""
    comment, debs = [], []
    with open(path, encoding="utf-8") as text:
        for line in text.read().splitlines():
            if line.startswith("#"):
                comment.append(line)
                continue
            fields = line.split()
            if len(fields) != 4:
                raise FetchedError(f"{path}: a line is not \"ARCHITECTURE PACKAGE VERSION SHA256\": {line!r}")
            debs.append(Deb(*fields))
    return comment, debs


def line(deb):
    return " ".join(deb)


def write(path, comment, debs):
    """The list at path, its comment first, then a line a package."""
    with open(path, "w", encoding="utf-8") as text:
        text.write("".join(f"{row}\n" for row in [*comment, *map(line, debs)]))
