"""The build record of a release, biglietti-<version>.buildinfo.

In the shape of Debian's .buildinfo
(deb-buildinfo(5)): one deb822 paragraph, with the checksums of the
built files, the Debian packages installed for the build
(Installed-Build-Depends), those fetched for a link and unpacked beside
them (Fetched-Build-Depends, Checksums-Fetched-Sha256), and the values
of the build's environment (Environment).  Read here with python3-debian,
the one reader of it that the tooling has.  Run as a program,
"record.py sums RECORD" prints its Checksums-Sha256 as sha256sum --check
reads them.
"""

import sys

class RecordError(Exception):
    """A record that cannot be read as the release's."""


def _lines(text):
    return [line.strip() for line in text.splitlines() if line.strip()]


def _unquote(value):
    """A value of Environment, "..." with \\ and " escaped by a backslash."""
    if len(value) < 2 or value[0] != '"' or value[-1] != '"':
        raise RecordError(f"an Environment value is not quoted: {value}")
    out, escaped = [], False
    for char in value[1:-1]:
        if escaped:
            out.append(char)
            escaped = False
        elif char == "\\":
            escaped = True
        elif char == '"':
            raise RecordError(f"an Environment value holds a bare quote: {value}")
        else:
            out.append(char)
    if escaped:
        raise RecordError(f"an Environment value ends in a backslash: {value}")
    return "".join(out)


class Record:
    """The fields of a build record that a rebuild needs."""

    REQUIRED = ("Format", "Source", "Version", "Checksums-Sha256", "Installed-Build-Depends", "Environment")

    def __init__(self, paragraph):
        self.paragraph = paragraph

    def missing(self, fields):
        """The fields, of those given, that the record lacks."""
        return [field for field in fields if field not in self.paragraph]

    @classmethod
    def read(cls, path):
        """The record at path, which must hold the fields that a rebuild needs."""
        record = cls.parse(path)
        missing = record.missing(cls.REQUIRED)
        if missing:
            raise RecordError(f"no {', '.join(missing)} field")
        return record

    @classmethod
    def parse(cls, path):
        """The record at path, whatever fields it holds."""
        # python3-debian, imported here: the build that write() records
        # runs none of it, which the record would then have to name.
        from debian import deb822

        with open(path, encoding="utf-8") as file:
            paragraphs = list(deb822.Deb822.iter_paragraphs(file, use_apt_pkg=False))
        if len(paragraphs) != 1:
            raise RecordError(f"{path} holds {len(paragraphs)} paragraphs, not one")
        return cls(paragraphs[0])

    @property
    def version(self):
        return self.paragraph["Version"]

    def packages(self, field):
        """The packages of a relation field, as (name, architecture or None,
        version) triples, each pinned with "=", as the record writes them."""
        if field not in self.paragraph:
            return []
        from debian import deb822

        found = []
        for alternatives in deb822.PkgRelation.parse_relations(self.paragraph[field]):
            if len(alternatives) != 1:
                raise RecordError(f"{field} offers alternatives: {alternatives}")
            relation = alternatives[0]
            if not relation.get("version") or relation["version"][0] != "=":
                raise RecordError(f"{field} does not pin {relation['name']} to one version")
            found.append((relation["name"], relation.get("archqual"), relation["version"][1]))
        return found

    def rows(self, field):
        """The (digest, size, name) rows of a Checksums-* field."""
        rows = []
        for line in _lines(self.paragraph.get(field, "")):
            row = line.split()
            if len(row) != 3:
                raise RecordError(f"a line of {field} is not \"DIGEST SIZE NAME\": {line}")
            rows.append(tuple(row))
        return rows

    def checksums(self):
        """Each built file's SHA-256, by its name."""
        return {name: digest for digest, _size, name in self.rows("Checksums-Sha256")}

    def fetched_checksums(self):
        """The SHA-256 of each .deb fetched for a link."""
        return [line.split()[0] for line in _lines(self.paragraph.get("Checksums-Fetched-Sha256", ""))]

    def environment(self):
        """The build's environment, NAME to value."""
        values = {}
        for line in _lines(self.paragraph["Environment"]):
            name, equals, value = line.partition("=")
            if not equals:
                raise RecordError(f"an Environment line is not NAME=\"VALUE\": {line}")
            values[name] = _unquote(value)
        return values


def _quote(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write(out, version, architectures, build_architecture, digests, installed, fetched, fetched_debs,
          environment):
    """Writes the record to the file out.

    digests: the built files' (sha256, sha1, md5, size, name) rows, in the
    order that the record lists them; installed and fetched: the lines
    "NAME[:ARCH] (= VERSION)" of Installed-Build-Depends and
    Fetched-Build-Depends; fetched_debs: the "SHA256 SIZE FILE" lines of
    the fetched .debs; environment: (name, value) pairs, in order.
    fetched None, where no .deb was fetched for a link, leaves their two
    fields out."""
    lines = ["Format: 1.0", "Source: biglietti", "Binary: biglietti",
             "Architecture: " + " ".join(["source", *architectures]), f"Version: {version}"]
    for field, column in (("Md5", 2), ("Sha1", 1), ("Sha256", 0)):
        lines.append(f"Checksums-{field}:")
        lines += [f" {row[column]} {row[3]} {row[4]}" for row in digests]
    lines.append(f"Build-Architecture: {build_architecture}")

    def relations(field, packages):
        lines.append(f"{field}:")
        lines.extend(f" {package}" + ("," if i + 1 < len(packages) else "") for i, package in enumerate(packages))

    relations("Installed-Build-Depends", installed)
    if fetched is not None:
        relations("Fetched-Build-Depends", fetched)
        lines.append("Checksums-Fetched-Sha256:")
        lines += [f" {deb}" for deb in fetched_debs]
    lines.append("Environment:")
    lines += [f" {name}={_quote(value)}" for name, value in environment]
    with open(out, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if sys.argv[1:2] != ["sums"] or len(sys.argv) != 3:
        sys.exit("usage: record.py sums RECORD")
    for name, digest in Record.parse(sys.argv[2]).checksums().items():
        print(f"{digest}  {name}")
