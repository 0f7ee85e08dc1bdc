"""The bill of materials, biglietti-<version>.cdx.json (CycloneDX 1.5
JSON), read here: what it says of each published file, the program in
each, and the packages that each program holds.  tools/release/make/bill.py writes it.
"""

import collections
import json
import urllib.parse

# A package that a program holds: its version and SHA-256 ("-" where the
# bill gives none: a .deb's, which the system provides), its purl's arch
# and upstream qualifiers ("-" where it has none), and the SPDX
# identifiers of its licence, operators left out.
Held = collections.namedtuple("Held", "name version sha256 arch upstream licences")


class BillError(Exception):
    """A bill that cannot be read as the release's."""


def _first_hash(component):
    hashes = component.get("hashes") or [{"content": "-"}]
    return hashes[0]["content"]


def _licence_ids(component):
    ids = []
    for licence in component.get("licenses", []):
        expression = licence.get("expression") or licence["license"]["id"]
        ids += [word for word in expression.replace("(", " ").replace(")", " ").split()
                if word not in ("AND", "OR", "WITH")]
    return ids


class Bill:
    def __init__(self, path):
        try:
            with open(path, encoding="utf-8") as text:
                bom = json.load(text)
            self._read(bom)
        except (OSError, ValueError, KeyError, TypeError, IndexError) as error:
            raise BillError(f"{path} cannot be read as a bill: {error!r}") from error

    def _read(self, bom):
        components, within = {}, {}

        def walk(listed, parent):
            for component in listed:
                components[component["bom-ref"]] = component
                within[component["bom-ref"]] = parent
                walk(component.get("components", []), component)

        walk(bom["components"], None)
        self.metadata = bom["metadata"]["component"]
        # files: each published file's SHA-256, by its name; programs:
        # the program's in each archive (or "-"), and own, the licences
        # that the bill gives it; sources: (name, version) of each
        # source package.
        self.files, self.programs, self.own, self.sources = {}, {}, {}, []
        # program_versions: the version that it gives the program in each
        # archive; packages: (name, version, purl) of each component with
        # a package URL.
        self.program_versions, self.packages = {}, []
        self.holds = collections.defaultdict(list)
        for ref, component in components.items():
            if component["type"] == "file":
                self.files[component["name"]] = _first_hash(component)
            elif component["type"] == "application" and within[ref]:
                archive = within[ref]["name"]
                self.programs[archive] = _first_hash(component)
                self.own[archive] = _licence_ids(component) or ["-"]
                self.program_versions[archive] = component.get("version", "-")
            if "purl" in component:
                self.packages.append((component["name"], component.get("version", "-"), component["purl"]))
            if "arch=source" in component.get("purl", ""):
                self.sources.append((component["name"], component["version"]))
        for entry in bom["dependencies"]:
            if components[entry["ref"]]["type"] != "application" or not within[entry["ref"]]:
                continue
            archive = within[entry["ref"]]["name"]
            for ref in entry["dependsOn"]:
                held = components[ref]
                qualifiers = dict(urllib.parse.parse_qsl(held["purl"].partition("?")[2]))
                self.holds[archive].append(Held(
                    held["name"], held.get("version", "-"), _first_hash(held), qualifiers.get("arch", "-"),
                    qualifiers.get("upstream", "-"), tuple(_licence_ids(held))))
